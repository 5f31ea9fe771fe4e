// What a player meets when the ball comes back, at every place a restart can put it (the level's
// start and every place in the restart list, boss halls included):
// - a player who died holding Right is often still holding it: held from the first frame, Right
//   keeps the ball for a second at least, time to see what lies ahead and react;
// - a ball left alone kills nothing that counts: like points and achievements, kills (the level's
//   and the game's enemy total) wait for the player's first press, through every restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/core/level_session.h"
#include "game/level/level.h"
#include "tests/game/levels/bundle_level_fixture.h"
#include "tests/game/levels/level_checks_table.h"

namespace {

// Frames the ball must outlive Right held from the first frame of a restart.
constexpr int kHeldRightFrames = 60;
// An idle run long enough for a ball lost at once to be restarted 9 times.
constexpr int kIdleKillRunFrames = 60 * 60;

// Restart places where Right held from the first frame still loses the ball within the second,
// each with what it meets. A listed place is still played and must still lose the ball; it leaves
// the list when it keeps it.
// clang-format off
constexpr std::array<kxtest::ListedCheckPoint, 1> kHeldRightStartsLost = {{
    {33, 1, "the turret's beam, low across the far bank at the restart, two frames' roll ahead"},
}};
// clang-format on

class HeldRightRestartTest : public kxtest::BundleLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(HeldRightRestartTest, RightHeldFromTheFirstFrameKeepsTheBallForASecond) {
    const int level = GetParam();
    for (const int start : restartPlaces(level)) {
        Replay held;
        held.level = level;
        held.checkPoint = start;
        ControlState right;
        right.right = true;
        held.append(right, kHeldRightFrames);
        host_.session() = LevelSession();
        int lostIn = -1;
        gx::GxPoint at;
        const RunOutcome out = run(held, 0, nullptr, [&](int frame, Level& built) {
            if (lostIn >= 0) return;
            if (built.player && built.player->node) at = built.player->node->getPosition();
            if (built.state == kLevelLost) lostIn = frame;
        });
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        if (kxtest::listedCheckPoint(kHeldRightStartsLost, level, start)) {
            EXPECT_GE(lostIn, 0) << "level " << level << " start " << start
                                 << ": Right held keeps the ball a second: take it off kHeldRightStartsLost";
            continue;
        }
        EXPECT_LT(lostIn, 0) << "level " << level << " start " << start
                             << ": Right held from the first frame "
                             << "loses the ball in frame " << lostIn << " at x " << std::lround(at.x / 1.6f)
                             << ", y " << std::lround((768.0f - at.y) / 1.6f) << " (map units)";
    }
}

TEST_P(HeldRightRestartTest, KillsWaitForThePlayersFirstPress) {
    const int level = GetParam();
    for (const int start : restartPlaces(level)) {
        Replay idle;
        idle.level = level;
        idle.checkPoint = start;
        idle.append(ControlState{}, kIdleKillRunFrames);
        host_.session() = LevelSession();
        RunOptions options;
        options.extraFrames = 0;
        options.maxRetries = 9;
        options.makeLevel = [](int n) { return makeRunnerLevel(n, nullptr); };
        int killed = 0;
        options.afterFrame = [&killed](int, Level& built) {
            killed = std::max(killed, built.session().bankedKills + built.kills);
        };
        const RunOutcome out = LevelRunner(host_, options).run(idle);
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        EXPECT_EQ(killed, 0) << "level " << level << " start " << start << ": an idle run counts " << killed
                             << " kills in one attempt (" << out.retries << " restarts)";
        EXPECT_EQ(host_.session().totalEnemies, 0)
            << "level " << level << " start " << start << ": an idle run adds "
            << host_.session().totalEnemies << " to the enemies killed (" << out.retries << " restarts)";
    }
}

INSTANTIATE_TEST_SUITE_P(All, HeldRightRestartTest, ::testing::ValuesIn(kxtest::everyLevelNumber()),
                         kxtest::levelTestName);

}  // namespace
