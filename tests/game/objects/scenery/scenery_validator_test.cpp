// Level files that would leave a switch, a door or a belt without what it needs, or a cave level
// without its exit, are refused with the entry and the rule.
#include <gtest/gtest.h>

#include "tests/game/objects/scenery/scenery_fixture.h"

namespace {

// Only the scenery fixture's setup and its level-writing and play helpers are used; the fixture
// adds no state of its own.
class SceneryValidatorTest : public kxtest::SceneryFixture {};

TEST_F(SceneryValidatorTest, FilesMissingWhatTheSceneryNeedsAreRefused) {
    const std::string plate = kxtest::boxEntry("button1", 200, 435, 40, 10, 2, "orient=\"1\"");
    const std::string door = kxtest::boxEntry("door1", 400, 277, 20, 180, 2);
    // The mask has only three points, which is enough for the two cave cases to reach the
    // exit-door rule.
    const std::string cave =
        "<caveMask><p><a x=\"0\" y=\"0\"/><a x=\"1000\" y=\"0\"/><a x=\"1000\" y=\"480\"/></p></caveMask>";
    struct Case {
        int level;
        std::string entries;
        std::string recipe;
        std::string report;
    };
    // Each case drops one thing: a button with no joints, a door joined by a type 1 joint while
    // its button has its prismatic one, a presser with no joints, a belt lacking its land_belt1
    // body, and a cave level with only the door or only the key.
    const Case cases[] = {
        {16, plate + "<joints/>", "obj Button button1",
         "entry \"button1\": moves on a prismatic joint (type 2) whose \"bA\" is this entry, and none is "
         "listed"},
        {16,
         plate + door + "<joints><j type=\"1\" bA=\"door1\" bB=\"ground\"><anchor x=\"410\" y=\"370\"/></j>" +
             kxtest::prismaticJoint("button1", "ground", 220, 440, 0, 1, 0, 0.45f, -1, 16) + "</joints>",
         "obj Button button1\nobj Door door1 button1", "entry \"door1\": moves on a prismatic joint"},
        {31, plate + "<joints/>", "obj Presser button1", "entry \"button1\": moves on a prismatic joint"},
        {31,
         "<belt1 x=\"500\" y=\"455\" speed=\"1\" land=\"land\"><rolls><r x=\"1\" y=\"1\"/></rolls></belt1>",
         "obj Conveer belt1", "entry \"belt1\": conveyor's body entry \"land_belt1\" is missing"},
        {62, cave + kxtest::boxEntry("door0", 400, 0, 20, 460), "",
         "entry \"key0\": the exit door and its key"},
        {62, cave + kxtest::sensorBox("key0", 250, 400, 30, 40), "",
         "entry \"door0\": the exit door and its key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        writeLevel(c.level, kxtest::flatLevelXml(c.entries));
        // Ten frames are played, so a level that is not refused could still be running.
        const RunOutcome out = play(replay(c.level, "10 R\n"), c.recipe);
        EXPECT_FALSE(out.won || out.lost);
        // The report is matched as a substring, so a case may give only the opening of the
        // message.
        EXPECT_NE(out.refused.find(c.report), std::string::npos) << out.refused;
    }
}

}  // namespace
