// Level files that would break a machine are refused on load, each with the entry and the rule:
// a laser line of more than 15 parts or without its body, a hammer without its patch, an emitter
// without its first delay. A good line of exactly 15 parts loads.
#include <gtest/gtest.h>

#include "game/objects/laser_line.h"
#include "tests/game/objects/machinery/machinery_fixture.h"

namespace {

class MachineryFileTest : public kxtest::MachineryTest {};

// A laser line of `parts` emitter parts, all at one spot, with an optional "body" attribute.
std::string lineEntries(int parts, const std::string& body) {
    std::string line = "<line1" + (body.empty() ? std::string() : " body=\"" + body + "\"") + ">";
    std::string entries;
    for (int i = 0; i < parts; ++i) {
        const std::string name = "em" + std::to_string(i);
        line += "<" + name + "/>";
        entries += "<" + name + " x=\"400\" y=\"380\"/>";
    }
    return line + "</line1>" + entries + kxtest::boxEntry("lineBody", 398, 380, 4, 80, 0, "sens=\"1\"");
}

TEST_F(MachineryFileTest, FilesThatWouldBreakAMachineAreRefusedWithTheEntryAndTheRule) {
    struct Case {
        const char* name;
        std::string entries;
        const char* recipe;
        const char* report;  // "" when the file loads
    };
    const Case cases[] = {
        {"line of 16 parts", lineEntries(16, "lineBody"), "b lineBody\nobj LaserLine line1",
         "entry \"line1\": laser line has 16 parts (15 at most)"},
        {"line of 15 parts", lineEntries(15, "lineBody"), "b lineBody\nobj LaserLine line1", ""},
        {"line without body", lineEntries(2, ""), "b lineBody\nobj LaserLine line1",
         "entry \"line1\": laser line's \"body\" names no entry of the file"},
        {"line naming no entry", lineEntries(2, "nothing"), "b lineBody\nobj LaserLine line1",
         "entry \"line1\": laser line's \"body\" names no entry of the file"},
        {"hammer without patch", kxtest::boxEntry("ham", 300, 200, 60, 30, 2), "obj Hammer ham",
         "entry \"ham\": hammer needs its \"patch\""},
        {"emitter without first delay", kxtest::boxEntry("emitter_0", 600, 300, 20, 20, 0, "to_1=\"2\""),
         "obj Emitter emitter_0", "entry \"emitter_0\": emitter needs its first delay \"to_0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeLevel(31, kxtest::flatLevelXml(c.entries + "<joints/>"));
        int points = -1;
        const RunOutcome out = play(replay(31, "2 -\n"), c.recipe, 0, nullptr, nullptr, [&](Level& level) {
            if (auto* line = object<LaserLine>(level, "line1")) points = line->pointCount;
        });
        if (std::string(c.report).empty()) {
            EXPECT_EQ(out.refused, "");
            EXPECT_EQ(points, 15);
        } else {
            EXPECT_NE(out.refused.find(std::string("level_31.xml: ") + c.report), std::string::npos)
                << out.refused;
            EXPECT_EQ(out.frames, 0);
        }
    }
}

}  // namespace
