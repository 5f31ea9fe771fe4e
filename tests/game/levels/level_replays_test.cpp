// The game's levels played from their committed replays (tests/game/levels/replays, made by
// krullex4_search), headless at 1/60 s without drawing, on the generated resource bundle: each
// normal-mode replay wins having passed every check-point (a boss's every phase, with the fight's
// full score), each time-attack replay wins with a time medal of at least 1; and the level, built
// from each of its check-points in the replay's mode and run a few frames, looks up no name that
// is missing.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/game_tables.h"
#include "game/level/level.h"
#include "tests/game/levels/bundle_level_fixture.h"
#include "tests/game/levels/level_checks_table.h"

namespace {

std::string replayDir() {
    const std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/')) + "/replays";
}

std::vector<std::string> replayFiles() {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(replayDir().c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 7 && name.compare(name.size() - 7, 7, ".replay") == 0) names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class LevelReplayTest : public kxtest::BundleLevelTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(LevelReplayTest, WinsAndEveryCheckPointBuildsWithNothingMissing) {
    Replay replay;
    std::string error;
    ASSERT_TRUE(Replay::load(replayDir() + "/" + GetParam(), &replay, &error)) << error;
    const std::string mode = replay.mode == kModeTimeAttack ? "time" : "normal";
    char expected[48];
    std::snprintf(expected, sizeof expected, "level_%02d_%s.replay", replay.level, mode.c_str());
    EXPECT_EQ(GetParam(), expected) << "the file name says another level or mode than its header";

    int checkPoints = 0;
    // The win is confirmed a little after the ball crosses the line (the level's delayed step).
    const RunOutcome out =
        run(replay, 600, [&](Level& level) { checkPoints = static_cast<int>(level.checkPoints.size()); });
    ASSERT_TRUE(out.refused.empty()) << out.refused;
    EXPECT_TRUE(out.won) << out.summary();
    EXPECT_TRUE(out.missing.empty()) << out.summary();
    if (replay.mode == kModeNormal) {
        // Every check-point of the file; a level's script may grant one more (level 54's return).
        EXPECT_GE(out.checkPoint, checkPoints - 1) << "check-points passed\n" << out.summary();
        if (replay.level % 15 == 0) {
            // A boss hall has only its start in the file: the boss's phases are its check-points,
            // and the points are paid out over the whole fight, so a win that skips a phase shows
            // here.
            EXPECT_EQ(out.checkPoint, 2) << "the fight's last phase\n" << out.summary();
            EXPECT_EQ(out.score, out.maxScore) << "the fight's full score\n" << out.summary();
        }
    } else {
        EXPECT_GE(out.timeMedal, 1) << out.summary();
        // The level checks hold the table's fastest time to the target: it must be this run's.
        EXPECT_NEAR(out.levelTime, kxtest::levelChecks(replay.level).fastest, 0.01f)
            << "the fastest time in tests/game/levels/level_checks_table.h is not the time replay's";
    }

    // Every check-point a retry can start from, with the ball left alone for a moment.
    for (int c = 0; c < checkPoints; ++c) {
        SCOPED_TRACE("built from check-point " + std::to_string(c) + " in " + mode + " mode");
        Replay still = replay;
        still.checkPoint = c;
        still.runs.clear();
        still.append(ControlState{}, 30);
        host_.missing().clear();
        const RunOutcome stood = run(still, 0);
        EXPECT_TRUE(stood.refused.empty()) << stood.refused;
        EXPECT_TRUE(stood.missing.empty()) << stood.summary();
    }
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param.substr(0, info.param.size() - 7);
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Committed, LevelReplayTest, ::testing::ValuesIn(replayFiles()), testName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LevelReplayTest);

}  // namespace
