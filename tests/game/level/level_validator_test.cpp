// The load-time validator: each rule refuses a file that would crash or misbehave, naming the
// entry and the rule; a sound file passes.
#include "game/level/level_validator.h"

#include <gtest/gtest.h>

#include "game/core/game_tables.h"
#include "game/level/level_rules.h"
#include "tests/game/level/level_fixture.h"

namespace {

// Parses the XML, takes the frame rules of the given level (boss or not, by isBossLevelNumber) and
// runs the validator for that mode with a 1024 by 768 screen, the same size the camera cases in
// the world tests are worked with. A document that fails to parse is reported as a test failure,
// but the check still runs on whatever first_child returns.
std::vector<LevelFileProblem> check(const std::string& xml, int level = 1, int mode = 0,
                                    const LevelRequirements& needs = {}) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    const LevelFrameRules frame = LevelRules::ofLevel(level).frameRules(isBossLevelNumber(level));
    return LevelValidator(frame, mode, 1024, 768).check(doc.first_child(), needs);
}

// Only the first match is replaced. If the text is absent, the test fails with that text as the
// message and the input comes back unchanged, so the case then fails on its own rule rather than
// crashing. The string is taken by value, so the caller's copy is never touched.
std::string replaceOnce(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Every refusal case below edits this file, so any change to the fixture that trips a rule shows
// up here first.
TEST(LevelValidator, TheFixtureLevelPasses) {
    EXPECT_TRUE(check(kxtest::flatLevelXml()).empty());
}

TEST(LevelValidator, RefusesWhatWouldCrashOrMisbehave) {
    const std::string good = kxtest::flatLevelXml();
    // The 151 points lie on a circle of radius 100, at angles i times 2π/151. The polygon is
    // therefore convex and in range, and only its point count can break a rule.
    std::string manyPoints = "<poly x=\"0\" y=\"0\" geom=\"2\"><p>";
    for (int i = 0; i < 151; ++i) {
        manyPoints += "<t x=\"" + std::to_string(100 * std::cos(i * 6.283185 / 151)) + "\" y=\"" +
                      std::to_string(100 * std::sin(i * 6.283185 / 151)) + "\"/>";
    }
    manyPoints += "</p></poly>";
    // One single fault per case: the entry the problem must name and a substring its rule text
    // must contain.
    struct Case {
        std::string xml;
        std::string entry;
        std::string rule;
    };
    // In the dent case the point (20, -10) sits inside the line from (40, 0) to (40, -40), so the
    // outline turns inward. The playerBall case renames both its tags, so the entry vanishes
    // without breaking the XML. The last joint case is a type 6 joint whose j1 and j2 (1 and 2)
    // are not earlier revolute or prismatic joints.
    const Case cases[] = {
        {replaceOnce(good, "<v x=\"0\" f=\"0.3\" h=\"240\"/><v x=\"1000\" f=\"0.3\" h=\"240\"/>", ""),
         "viewPoints", "no view point"},
        {kxtest::flatLevelXml(
             "<two x=\"0\" y=\"0\" geom=\"2\"><p><t x=\"0\" y=\"0\"/><t x=\"10\" y=\"0\"/></p></two>"),
         "two", "polygon has 2 points"},
        {kxtest::flatLevelXml(manyPoints), "poly", "polygon has 151 points"},
        {kxtest::flatLevelXml(
             "<dent x=\"0\" y=\"0\" geom=\"2\"><p><t x=\"0\" y=\"0\"/><t x=\"40\" y=\"0\"/>"
             "<t x=\"20\" y=\"-10\"/><t x=\"40\" y=\"-40\"/><t x=\"0\" y=\"-40\"/></p></dent>"),
         "dent", "not convex"},
        {kxtest::flatLevelXml("<chain x=\"0\" y=\"0\" geom=\"1\"></chain>"), "chain",
         "edge chain (geom 1) has no points"},
        {kxtest::flatLevelXml("<nan x=\"nan\" y=\"0\"/>"), "nan", "not a usable number"},
        {replaceOnce(good, "w=\"1000\"", "w=\"600\""), "frame", "not wider than the screen"},
        {replaceOnce(good, "<frame x=\"0\"", "<frame x=\"10\""), "frame", "must not be positive"},
        {replaceOnce(good, "<frameLeft x=\"0\"", "<frameLeft x=\"-5\""), "frameLeft",
         "origin must be at x 0"},
        {replaceOnce(good, "<frameRight x=\"1100\"", "<frameRight x=\"1030\""), "frameRight",
         "stands before the finish line"},
        {replaceOnce(replaceOnce(good, "<playerBall", "<other"), "</playerBall>", "</other>"), "playerBall",
         "required entry is missing"},
        {replaceOnce(good, "type=\"2\" den=\"1\" frc=\"0.6\" geom=\"0\"", "type=\"0\" geom=\"0\""),
         "playerBall", "dynamic"},
        {kxtest::flatLevelXml("<joints><j type=\"1\" bA=\"ground1\" bB=\"nothing\"/></joints>"),
         "joints/j (joint 1)", "\"nothing\""},
        {kxtest::flatLevelXml(
             "<joints><j type=\"6\" bA=\"ground1\" bB=\"ground1\"><j1>1</j1><j2>2</j2></j></joints>"),
         "joints/j (joint 1)", "not an earlier revolute or prismatic joint"},
    };
    // Other problems may appear too, since one edit can break more than one rule. A case passes
    // when any problem matches both the entry exactly and the rule substring.
    for (const Case& c : cases) {
        const std::vector<LevelFileProblem> problems = check(c.xml);
        bool found = false;
        for (const LevelFileProblem& p : problems) {
            found = found || (p.entry == c.entry && p.rule.find(c.rule) != std::string::npos);
        }
        // On failure the whole problem list is printed in the validator's own format, so the wrong
        // or missing rule can be seen.
        EXPECT_TRUE(found) << c.entry << ": " << c.rule << "\n"
                           << LevelValidator::describe("f.xml", problems);
    }
}

// A number the physics engine would take and crawl on (NaN, an infinity, 1e30) is refused with
// the entry, the value's name and its range, wherever it sits: an attribute of the entry or of
// its points, a circle's diameter, a joint's value.
TEST(LevelValidator, RefusesNumbersOutsideTheirSaneRange) {
    const std::string good = kxtest::flatLevelXml();
    // RADIUS is a placeholder that each case replaces with the bad value.
    const std::string wheel =
        "<wheel x=\"400\" y=\"300\" type=\"2\" den=\"1\" geom=\"0\"><radius>RADIUS</radius></wheel>";
    // Builds one type 1 joint from ground1 to ground, anchored at (10, 20), with the given child
    // elements appended inside it.
    auto hinge = [](const std::string& values) {
        return "<joints><j type=\"1\" bA=\"ground1\" bB=\"ground\"><anchor x=\"10\" y=\"20\"/>" + values +
               "</j></joints>";
    };
    struct Case {
        std::string xml;
        std::string entry;
        std::string rule;
    };
    // The expected texts show how values are reported: 1e30 printed as 1e+30, a label in brackets,
    // and the range, for example friction -1 outside 0 to 10. The anchor case replaces the six
    // characters x="10" with x="1e30". The emitter case puts inf in to_3 and expects it reported
    // under the shared name to_....
    const Case cases[] = {
        {replaceOnce(good, "<radius>30</radius>", "<radius>nan</radius>"), "playerBall",
         "value \"radius\" is not a usable number (\"nan\")"},
        {replaceOnce(good, "<radius>30</radius>", "<radius>-inf</radius>"), "playerBall", "\"radius\""},
        {replaceOnce(good, "<radius>30</radius>", "<radius>1e30</radius>"), "playerBall",
         "value \"radius\" (diameter) is 1e+30, outside the sane range 0 to 10000"},
        {kxtest::flatLevelXml(replaceOnce(wheel, "RADIUS", "1e30")), "wheel",
         "\"radius\" (diameter) is 1e+30"},
        {kxtest::flatLevelXml(replaceOnce(wheel, "RADIUS", "inf")), "wheel", "not a usable number"},
        {kxtest::flatLevelXml(hinge("<isMotor>1</isMotor><speed>2</speed><torque>nan</torque>")),
         "joints/j (joint 1)", "value \"torque\" is not a usable number"},
        {kxtest::flatLevelXml(hinge("<isMotor>1</isMotor><speed>2</speed><torque>1e30</torque>")),
         "joints/j (joint 1)", "\"torque\" (motor torque) is 1e+30"},
        {kxtest::flatLevelXml(hinge("<isMotor>1</isMotor><speed>-1e30</speed><torque>50</torque>")),
         "joints/j (joint 1)", "\"speed\" (motor speed) is -1e+30"},
        {kxtest::flatLevelXml("<joints><j type=\"2\" bA=\"ground1\" bB=\"ground\"><axis x=\"1\" y=\"0\"/>"
                              "<isMotor>1</isMotor><force>inf</force></j></joints>"),
         "joints/j (joint 1)", "\"force\" is not a usable number"},
        {kxtest::flatLevelXml(hinge("<isLimit>1</isLimit><limitA>nan</limitA><limitB>0</limitB>")),
         "joints/j (joint 1)", "\"limitA\" is not a usable number"},
        {kxtest::flatLevelXml(hinge("").replace(hinge("").find("x=\"10\""), 6, "x=\"1e30\"")),
         "joints/j (joint 1)", "attribute \"x\" (position) is 1e+30"},
        {replaceOnce(good, "den=\"1\"", "den=\"1e30\""), "playerBall",
         "attribute \"den\" (density) is 1e+30"},
        {replaceOnce(good, "frc=\"0.6\" geom=\"0\"", "frc=\"-1\" geom=\"0\""), "playerBall",
         "attribute \"frc\" (friction) is -1, outside the sane range 0 to 10"},
        {kxtest::flatLevelXml("<box x=\"0\" y=\"0\" rst=\"inf\"/>"), "box",
         "attribute \"rst\" is not a usable"},
        {kxtest::flatLevelXml("<box x=\"0\" y=\"0\" rot=\"1e30\"/>"), "box", "\"rot\" (angle in degrees)"},
        {kxtest::flatLevelXml("<box x=\"0\" y=\"0\" lDamp=\"nan\"/>"), "box", "\"lDamp\" is not a usable"},
        {replaceOnce(good, "<t x=\"1200\" y=\"0\"/>", "<t x=\"1200\" y=\"-1e30\"/>"), "ground1",
         "attribute \"y\" (position) is -1e+30"},
        {kxtest::flatLevelXml("<conv1 x=\"0\" y=\"0\" speed=\"1e30\"/>"), "conv1", "\"speed\" (speed)"},
        {kxtest::flatLevelXml("<emitter_0 x=\"0\" y=\"0\" to_0=\"1\" to_3=\"inf\"/>"), "emitter_0",
         "\"to_...\" is not a usable number (\"inf\")"},
    };
    // Uses the same matching as the first table: any problem with the right entry whose rule
    // contains the substring.
    for (const Case& c : cases) {
        const std::vector<LevelFileProblem> problems = check(c.xml);
        bool found = false;
        for (const LevelFileProblem& p : problems) {
            found = found || (p.entry == c.entry && p.rule.find(c.rule) != std::string::npos);
        }
        EXPECT_TRUE(found) << c.entry << ": " << c.rule << "\n"
                           << LevelValidator::describe("f.xml", problems);
    }
}

// Each requirement is matched against what the file holds. Joint 1 has type 2 as required, but
// joint 2 has type 1 where 2 is required, and joint 5 lies beyond a list of two. laser1 names a
// body that does not exist, hammer0 has no patch while hammer1 has one, and emitter_0 lacks to_0.
TEST(LevelValidator, ChecksWhatTheLevelClassLooksUp) {
    const std::string xml = kxtest::flatLevelXml(
        kxtest::boxEntry("door1", 100, 300, 20, 100, 2) +
        "<laser1 body=\"missingBody\"><a/><b/></laser1><hammer0 x=\"1\"/><hammer1 patch=\"ground1\"/>"
        "<emitter_0 x=\"1\"/>"
        "<joints><j type=\"2\" bA=\"door1\" bB=\"ground\"/><j type=\"1\" bA=\"door1\" "
        "bB=\"ground\"/></joints>");
    LevelRequirements needs;
    // Pairs of joint number and required type. The pair for joint 5 fails on the count alone,
    // whatever its type.
    needs.joints = {{1, 2}, {2, 2}, {5, 0}};
    needs.laserLines = {"laser1"};
    needs.hammers = {"hammer0", "hammer1"};
    needs.emitters = {"emitter_0"};
    const std::vector<LevelFileProblem> problems = check(xml, 1, 0, needs);
    // Each line is prefixed with the file name and the entry, as the first expectation spells out
    // in full.
    const std::string text = LevelValidator::describe("level_01.xml", problems);
    // Five problems exactly: joint 2's type, joint 5's count, the laser body, hammer0's patch and
    // emitter_0's delay. Joint 1 and hammer1 raise nothing.
    EXPECT_EQ(problems.size(), 5u) << text;
    EXPECT_NE(text.find("level_01.xml: entry \"joints\": joint 2 must be of type 2, not 1"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("joint 5 is looked up but the list has only 2"), std::string::npos) << text;
    EXPECT_NE(text.find("entry \"laser1\": laser line's \"body\" names no entry"), std::string::npos) << text;
    EXPECT_NE(text.find("entry \"hammer0\": hammer needs its \"patch\""), std::string::npos) << text;
    EXPECT_NE(text.find("entry \"emitter_0\": emitter needs its first delay \"to_0\""), std::string::npos)
        << text;
}

TEST(LevelValidator, TimeAttackNeedsNoCheckPointsAndBossFramesMayBeNarrow) {
    std::string xml = kxtest::flatLevelXml();
    xml = replaceOnce(
        xml, "<checkPoints><c x=\"18.75\" y=\"443.125\"/><c x=\"500\" y=\"440\"/></checkPoints>", "");
    // Without check-points, mode 0 is refused and mode 1 passes.
    EXPECT_FALSE(check(xml, 1, 0).empty());
    EXPECT_TRUE(check(xml, 1, 1).empty());
    // The width of 600, refused for level 1 in the first table, passes for level 15, because check
    // takes the frame rules through isBossLevelNumber.
    EXPECT_TRUE(check(replaceOnce(kxtest::flatLevelXml(), "w=\"1000\"", "w=\"600\""), 15).empty());
}

}  // namespace
