// The game's levels played from their committed replays (tests/game/levels/replays, made by
// krullex4_search), headless at 1/60 s without drawing, on the generated resource bundle: each
// normal-mode replay wins having passed every check-point (a boss's every phase, with the fight's
// full score), each time-attack replay wins with a time medal of at least 1; and the level, built
// from each of its check-points in the replay's mode and run a few frames, looks up no name that
// is missing. No check-point is a dead end: every check-point the normal replay sets has a
// check-point start replay (level_NN_checkK.replay, started there as after a loss) that wins. A boss's
// normal-mode replay fights the whole fight: the boss passes through every state of its fight in order and
// loses health only in the states in which the ball may hurt it. Through every replay the view
// shows the whole ball while the level is in play, but for the way out across its right edge.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "game/core/game_tables.h"
#include "game/level/level.h"
#include "game/level/level_values.h"
#include "game/objects/bosses/boss_box.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/shape.h"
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

// A boss's whole fight: its states in the order they come (the last two setting check-points 1
// and 2), and the states in which the ball may hurt it.
struct BossFight {
    int level;
    std::vector<int> states;
    std::vector<int> hurtIn;
};

const BossFight* bossFightOf(int level) {
    static const BossFight fights[] = {
        {15, {kBossIntro, kBossCharge, kBossCallHelp, kBossChase}, {kBossCharge, kBossChase}},
        {30, {kBossIntro, kBossSaws, kBossCallHelp, kBossCharge}, {kBossSaws, kBossCharge}},
        {45, {kBossIntro, kBossHammerRun, kBossHammerWaves, kBossCallHelp}, {kBossHammerRun, kBossCallHelp}},
        {60, {kBossIntro, kBossCharge, kBossLasers, kBossChase}, {kBossCharge, kBossChase}},
        {75, {kBossIntro, kBossCharge, kBossLeaps, kBossFinale}, {kBossCharge, kBossLeaps}},
    };
    for (const BossFight& f : fights)
        if (f.level == level) return &f;
    return nullptr;
}

// What a boss did in a run: its states in order, and the states it lost health in.
struct BossLog {
    std::vector<int> states;
    std::vector<int> hurtIn;
    float health = -1;

    void record(const Level& level) {
        const BossBox* boss = dynamic_cast<const BossBox*>(level.boss);
        if (!boss) return;
        // A blow counts in the state the boss was in when it came (the last blow to boss 5 ends
        // its fight in the same frame).
        if (health >= 0 && boss->health < health) hurtIn.push_back(states.back());
        if (states.empty() || states.back() != boss->state) states.push_back(boss->state);
        health = boss->health;
    }
};

// Where the ball, as drawn, stood partly off the screen while the level was in play: off its
// left, bottom or top edge (a level is left across its right edge, past the finish).
struct ViewWatch {
    int first = -1, frames = 0;
    std::string where;

    void record(int frame, const Level& level) {
        rbBody* ball = level.playerBody();
        gx::GxNode* node = level.player ? level.player->node : nullptr;
        if (level.state != kLevelPlaying || !ball || !node || !node->isVisible() || !node->getParent())
            return;
        const float r = ball->GetFixtureList()->GetShape()->m_radius * kPointsPerMetre * node->getScale();
        const gx::GxPoint at = node->getParent()->convertToWorldSpace(node->getPosition());
        const float height = gx::GxDirector::sharedDirector()->getWinSize().height;
        // A pixel's rounding.
        constexpr float kSlack = 1.0f;
        if (at.x - r >= -kSlack && at.y - r >= -kSlack && at.y + r <= height + kSlack) return;
        ++frames;
        if (first >= 0) return;
        first = frame;
        char text[120];
        std::snprintf(text, sizeof text, "the ball's centre at (%.0f, %.0f) on a screen %.0f high",
                      static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(height));
        where = text;
    }

    // What a winning run may show: level 9 ends in a leap off its last cliff to the finish past
    // the frame's right edge (a ball too slow for it falls short and is lost), and a leap that
    // makes it drops out of the bottom of the view in the last moment before it crosses.
    std::string report(int level, const RunOutcome& out) const {
        constexpr int kLastLeapLevel = 9;
        constexpr int kLastLeapFrames = 40;
        if (first < 0) return "";
        if (level == kLastLeapLevel && out.won && first >= out.frames - kLastLeapFrames) return "";
        return "off the screen in " + std::to_string(frames) + " frames from frame " + std::to_string(first) +
               ": " + where;
    }
};

TEST_P(LevelReplayTest, WinsAndEveryCheckPointBuildsWithNothingMissing) {
    Replay replay;
    std::string error;
    ASSERT_TRUE(Replay::load(replayDir() + "/" + GetParam(), &replay, &error)) << error;
    const std::string mode = replay.mode == kModeTimeAttack ? "time" : "normal";
    char expected[48];
    if (replay.mode == kModeNormal && replay.checkPoint > 0) {
        std::snprintf(expected, sizeof expected, "level_%02d_check%d.replay", replay.level,
                      replay.checkPoint);
    } else {
        std::snprintf(expected, sizeof expected, "level_%02d_%s.replay", replay.level, mode.c_str());
    }
    EXPECT_EQ(GetParam(), expected)
        << "the file name says another level, mode or check-point than its header";
    if (replay.checkPoint > 0) {
        // A check-point start: the level built there, as after a loss past it, is won from there.
        ViewWatch view;
        const RunOutcome out =
            run(replay, 600, nullptr, [&](int frame, Level& level) { view.record(frame, level); });
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        EXPECT_TRUE(out.won) << "from check-point " << replay.checkPoint << "\n" << out.summary();
        EXPECT_TRUE(out.missing.empty()) << out.summary();
        EXPECT_EQ(view.report(replay.level, out), "");
        return;
    }

    int checkPoints = 0, lastCheckPoint = 0;
    BossLog boss;
    ViewWatch view;
    // The win is confirmed a little after the ball crosses the line (the level's delayed step).
    const RunOutcome out = run(
        replay, 600,
        [&](Level& level) {
            checkPoints = static_cast<int>(level.checkPoints.size());
            lastCheckPoint = level.lastCheckPoint();
        },
        [&](int frame, Level& level) {
            boss.record(level);
            view.record(frame, level);
        });
    ASSERT_TRUE(out.refused.empty()) << out.refused;
    EXPECT_TRUE(out.won) << out.summary();
    EXPECT_TRUE(out.missing.empty()) << out.summary();
    EXPECT_EQ(view.report(replay.level, out), "");
    if (replay.mode == kModeNormal) {
        // Every check-point of the file; a level's script may grant one more (level 54's return).
        EXPECT_GE(out.checkPoint, checkPoints - 1) << "check-points passed\n" << out.summary();
        // Each check-point play sets is one a loss restarts at: a replay must win from it.
        const std::vector<std::string> files = replayFiles();
        for (int k = 1; k <= out.checkPoint; ++k) {
            char name[48];
            std::snprintf(name, sizeof name, "level_%02d_check%d.replay", replay.level, k);
            const bool found = std::binary_search(files.begin(), files.end(), name);
            if (kxtest::listedCheckPoint(kxtest::kCheckPointsWithoutStartReplay, replay.level, k)) {
                EXPECT_FALSE(found) << name << " is committed: take check-point " << k << " of level "
                                    << replay.level << " off kCheckPointsWithoutStartReplay";
            } else {
                EXPECT_TRUE(found) << "check-point " << k << " of level " << replay.level
                                   << " has no check-point start replay " << name
                                   << " (tools/replay_search/make_replays.sh makes it)";
            }
        }
        if (isBossLevelNumber(replay.level)) {
            // A boss hall has only its start in the file: the boss's phases are its check-points,
            // and the points are paid out over the whole fight, so a win that skips a phase shows
            // here.
            EXPECT_EQ(out.checkPoint, 2) << "the fight's last phase\n" << out.summary();
            EXPECT_EQ(out.score, out.maxScore) << "the fight's full score\n" << out.summary();
        }
        // A boss level still listed without a working gate is not yet held to its fight; one
        // listed as skipping a phase must, once it fights them all, leave the list.
        const BossFight* fight = bossFightOf(replay.level);
        const unsigned known = kxtest::levelChecks(replay.level).known;
        if (fight && !(known & kxtest::kNoGate)) {
            const bool hurtInPhase = std::all_of(boss.hurtIn.begin(), boss.hurtIn.end(), [&](int state) {
                return std::find(fight->hurtIn.begin(), fight->hurtIn.end(), state) != fight->hurtIn.end();
            });
            const bool wholeFight = boss.states == fight->states && hurtInPhase;
            auto listed = [](const std::vector<int>& states) {
                std::string text;
                for (const int state : states) text += " " + std::to_string(state);
                return text;
            };
            const std::string log = "states" + listed(boss.states) + ", hurt in states" +
                                    listed(boss.hurtIn) + "\n" + out.summary();
            if (known & kxtest::kBossPhases) {
                EXPECT_FALSE(wholeFight)
                    << "the boss fights every phase: take level " << replay.level << " off the known list\n"
                    << log;
            } else {
                EXPECT_TRUE(wholeFight) << log;
            }
        }
    } else {
        EXPECT_GE(out.timeMedal, 1) << out.summary();
        // The level checks hold the table's fastest time to the target: it must be this run's.
        EXPECT_NEAR(out.levelTime, kxtest::levelChecks(replay.level).fastest, 0.01f)
            << "the fastest time in tests/game/levels/level_checks_table.h is not the time replay's";
    }

    // Every check-point a retry can start from (a boss's phases and a script's among them), with the
    // ball left alone for a moment.
    for (int c = 0; c <= lastCheckPoint; ++c) {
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
