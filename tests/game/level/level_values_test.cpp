// The level file's value conversions, map units, frame lists and the replay format.
#include "game/level/level_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "game/level/frame_list.h"
#include "game/level/replay.h"

namespace {

// Returns the document's first element. The node lives only as long as doc, which is why each
// caller owns its document.
pugi::xml_node parse(pugi::xml_document& doc, const char* xml) {
    EXPECT_TRUE(doc.load_string(xml));
    return doc.first_child();
}

// Worked conversions: "2.5e1" gives 25, the 0x prefix reads hex so "0x1F" gives 31, " -0x10" skips
// the leading space and keeps the sign to give -16, and "12abc" stops at the first non-digit to
// give 12. For booleans, "true", "Yes" and "1" count as true, while "false", "0", "no" and a
// missing attribute count as false.
TEST(LevelValues, AttributesFollowTheFilesConversions) {
    pugi::xml_document doc;
    pugi::xml_node e = parse(doc,
                             "<e f=\"2.5e1\" i=\"0x1F\" n=\" -0x10\" d=\"12abc\" u=\"0xFFFF\" bt=\"true\" "
                             "by=\"Yes\" b1=\"1\" bf=\"false\" b0=\"0\" bn=\"no\" t=\"land1\"/>");
    EXPECT_FLOAT_EQ(attrFloat(e, "f"), 25.0f);
    EXPECT_EQ(attrInt(e, "i"), 31);
    EXPECT_EQ(attrInt(e, "n"), -16);
    EXPECT_EQ(attrInt(e, "d"), 12);
    EXPECT_EQ(attrUnsigned(e, "u"), 0xFFFFu);
    struct Case {
        const char* name;
        bool value;
    };
    for (const Case& c : {Case{"bt", true}, Case{"by", true}, Case{"b1", true}, Case{"bf", false},
                          Case{"b0", false}, Case{"bn", false}, Case{"missing", false}}) {
        EXPECT_EQ(attrBool(e, c.name), c.value) << c.name;
    }
    EXPECT_EQ(attrText(e, "t"), "land1");
    EXPECT_EQ(attrFloat(e, "missing"), 0.0f);
    EXPECT_EQ(attrInt(e, "missing"), 0);
    EXPECT_EQ(attrText(e, "missing"), "");
}

// Child texts differ from attributes: "7x" still gives 7, and "no" is true here although attrBool
// reads it as false.
TEST(LevelValues, ChildTextsUseTheLooserStringRules) {
    pugi::xml_document doc;
    pugi::xml_node e = parse(doc, "<j><a>2.5</a><b>7x</b><t1>false</t1><t2>0</t2><t3></t3><t4>no</t4></j>");
    EXPECT_FLOAT_EQ(childFloat(e, "a"), 2.5f);
    EXPECT_EQ(childInt(e, "b"), 7);
    EXPECT_FALSE(childBool(e, "t1"));
    EXPECT_FALSE(childBool(e, "t2"));
    EXPECT_FALSE(childBool(e, "t3"));
    EXPECT_FALSE(childBool(e, "missing"));
    EXPECT_TRUE(childBool(e, "t4"));  // only "", "0" and "false" are false
    EXPECT_EQ(childFloat(e, "missing"), 0.0f);
}

// Worked with a height of 768. 100 map units are 160 points, a factor of 1.6, and y points come
// out as 608, which is 768 minus 160. 30 units are one metre, 480 in y is the zero line in metres,
// vertex y flips its sign, and 90 degrees becomes -π/2 radians.
TEST(LevelValues, MapUnitsConvertToPointsAndMetres) {
    const MapUnits u{768.0};
    EXPECT_FLOAT_EQ(u.xPoints(100), 160.0f);
    EXPECT_FLOAT_EQ(u.yPoints(100), 608.0f);
    EXPECT_FLOAT_EQ(u.xMetres(30), 1.0f);
    EXPECT_FLOAT_EQ(u.yMetres(480), 0.0f);
    EXPECT_FLOAT_EQ(u.vertexX(30), 1.0f);
    EXPECT_FLOAT_EQ(u.vertexY(30), -1.0f);
    EXPECT_FLOAT_EQ(u.lengthMetres(30), 1.0f);
    EXPECT_FLOAT_EQ(MapUnits::angle(90), -1.5707963f);
}

// "a-b" is an inclusive range in either direction, and "n=f" repeats frame f n times. Items are
// separated by commas, and leading spaces are allowed. "5-5" gives one frame. A repeat count of 0
// gives nothing, and "2=3-4" yields an empty list.
TEST(FrameList, ItemsRangesAndRepeats) {
    struct Case {
        const char* list;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {"1-10, 9-2", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2}},
        {"3=1, 3=2", {1, 1, 1, 2, 2, 2}},
        {"90-95, 7=95, 93-90", {90, 91, 92, 93, 94, 95, 95, 95, 95, 95, 95, 95, 95, 93, 92, 91, 90}},
        {"40, 41, 40", {40, 41, 40}},
        {" 40", {40}},
        {"5-5", {5}},
        {"0=3", {}},
        {"2=3-4", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseFrameList(c.list), c.frames) << c.list;
    // The sizes add up as 1, 5 (3 to 7), 26 repeats and 5 (7 down to 3), 37 in all.
    EXPECT_EQ(parseFrameList("1, 3-7, 26=20, 7-3").size(), 1u + 5u + 26u + 5u);
    // Frame names take an underscore and a four-digit, zero-padded number.
    EXPECT_EQ(frameNameOf("checkFlag", 7), "checkFlag_0007");
}

TEST(Replay, RoundTripsAndMergesRuns) {
    Replay r;
    r.level = 12;
    r.mode = 1;
    r.checkPoint = 2;
    r.seed = 99;
    r.skin = 3;
    // Equal states in a row merge: the first two appends become one run of 15 frames. The empty
    // state, all keys up, makes the third run, so there are 3 runs over 18 frames.
    r.append({false, true, false}, 10);
    r.append({false, true, false}, 5);
    r.append({true, false, true}, 2);
    r.append({}, 1);
    ASSERT_EQ(r.runs.size(), 3u);
    Replay back;
    std::string error;
    ASSERT_TRUE(Replay::parse(r.toText(), &back, &error)) << error;
    EXPECT_EQ(back.toText(), r.toText());
    EXPECT_EQ(back.frameCount(), 18);
    // Frames 0 to 14 hold right, frames 15 and 16 hold left and jump, and frame 17 holds nothing.
    // A frame past the end reads as no keys held.
    EXPECT_TRUE(back.inputAt(14).right);
    EXPECT_TRUE(back.inputAt(15).left && back.inputAt(15).jump);
    EXPECT_FALSE(back.inputAt(17).left || back.inputAt(17).right || back.inputAt(17).jump);
    EXPECT_FALSE(back.inputAt(1000).right);
}

// The tolerance measure's less exact hand: the same runs in the same order, each start moved by at
// most the shift (never before the cut, never so far that a run vanishes), the same copy for a
// seed, other copies for other seeds.
TEST(Replay, TimingNoiseMovesRunStartsWithinTheShift) {
    Replay r;
    const ControlState keys[] = {{false, true, false}, {false, true, true}, {}, {true, false, false}};
    // Neighbouring runs always differ in state (i % 4), so no appends merge. Every fifth run is 1
    // frame long and the rest are 3 to 42 frames.
    for (int i = 0; i < 40; ++i) r.append(keys[i % 4], i % 5 == 0 ? 1 : 3 + (i * 7) % 40);
    // The starting frame of each run, as a running sum of the frame counts.
    const auto starts = [](const Replay& replay) {
        std::vector<int> at;
        int f = 0;
        for (const ReplayRun& run : replay.runs) {
            at.push_back(f);
            f += run.frames;
        }
        return at;
    };
    const std::vector<int> exact = starts(r);
    // Checked with no cut and with a cut at frame 300, where every run starting before 300 must
    // stay exactly where it is.
    for (const int from : {0, 300}) {
        std::set<std::string> copies;
        for (unsigned seed = 1; seed <= 20; ++seed) {
            const Replay noisy = r.withTimingNoise(seed, kTimingNoiseFrames, from);
            // The same seed must give the same text.
            EXPECT_EQ(noisy.toText(), r.withTimingNoise(seed, kTimingNoiseFrames, from).toText());
            copies.insert(noisy.toText());
            // A first run moved later leaves a run of nothing held before it.
            const size_t lead = noisy.runs.size() - r.runs.size();
            // A shorter copy would wrap this unsigned difference to a huge value and fail here.
            ASSERT_LE(lead, 1u);
            const std::vector<int> moved = starts(noisy);
            for (size_t i = 0; i < r.runs.size(); ++i) {
                EXPECT_TRUE(noisy.runs[i + lead].state == r.runs[i].state) << "run " << i;
                EXPECT_GE(noisy.runs[i + lead].frames, 1);
                if (exact[i] < from) {
                    EXPECT_EQ(moved[i + lead], exact[i]) << "run " << i << " before the cut, seed " << seed;
                } else {
                    EXPECT_GE(moved[i + lead], from);
                    EXPECT_LE(std::abs(moved[i + lead] - exact[i]), kTimingNoiseFrames) << "run " << i;
                }
            }
        }
        // Twenty seeds must give at least 19 distinct copies.
        EXPECT_GE(copies.size(), 19u);
    }
    // A shift of 0 leaves the replay exactly as it was.
    EXPECT_EQ(r.withTimingNoise(5, 0, 0).toText(), r.toText());
}

TEST(Replay, MalformedTextIsRefusedWithTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "empty replay"},
        {"hello\n", "line 1: not a replay"},
        {"krullex4-replay 1\nlevel 76\ninput\n", "line 2: level must be 1 to 75"},
        {"krullex4-replay 1\nmode fast\ninput\n", "line 2: mode must be normal or time"},
        {"krullex4-replay 1\nlevel 3\n", "no \"input\" section"},
        {"krullex4-replay 1\ninput\n10 RX\n", "line 3: unknown key 'X'"},
        {"krullex4-replay 1\ninput\n-4 R\n", "line 3: expected a positive frame count"},
        {"krullex4-replay 1\ncolour red\ninput\n", "line 2: unknown header key"},
        {"krullex4-replay 1\ninput\n100000000 J\n1 J\n", "line 4: the input is longer than 100000000 frames"},
    };
    for (const Case& c : cases) {
        Replay r;
        std::string error;
        EXPECT_FALSE(Replay::parse(c.text, &r, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    Replay longest;
    std::string error;
    // 99999999 plus 1 is exactly 100000000 frames, which is still accepted.
    EXPECT_TRUE(Replay::parse("krullex4-replay 1\ninput\n99999999 J\n1 R\n", &longest, &error)) << error;
    EXPECT_EQ(longest.frameCount(), 100000000);
}

}  // namespace
