// Boss 2 in its room, played by replays: its saws sent across the floor from the far side
// (stopping off screen once gone), the three ninja boxes dropped onto the ball, and the fight
// taken up again from each check-point it sets (one ninja box after a restart at the ninjas),
// the jumping charge ending in its defeat and the level won 2 s later. The room reads its joints once
// although the boss reads them itself.
#include "game/objects/bosses/boss_2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/level/level.h"
#include "game/objects/blade.h"
#include "game/objects/ninja_box.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/joints/joint.h"
#include "physics/world.h"
#include "tests/game/objects/bosses/boss_arena.h"

namespace {

Boss2& asBoss2(BossBox& boss) {
    return dynamic_cast<Boss2&>(boss);
}

using kxtest::BossArena;

class Boss2Test : public BossArena {};

struct Boss2Log : kxtest::BossFightLog {
    int launches = 0;               // saws set going
    int sawsStoppedOff = 0;         // saws stopped beyond the screen's edges
    std::vector<float> ninjaDrops;  // the ninja's x minus the ball's x when it appeared (points)
    int ninjaAbove = 0;             // ninjas that appeared above the screen

    void record(int frame, Level& level, BossBox& boss) {
        BossFightLog::record(frame, level, boss);
        for (int i = 0; i < 2; ++i) {
            Blade* saw = i == 0 ? asBoss2(boss).blade1 : asBoss2(boss).blade2;
            if (!saw) continue;
            if (saw->direction != 0 && lastDirection[i] == 0) launches += 1;
            if (saw->direction == 0 && lastDirection[i] != 0) {
                const float x = saw->node->getPosition().x;
                if (x < -120 || x > 1024 + 120) sawsStoppedOff += 1;
            }
            lastDirection[i] = saw->direction;
        }
    }
    int lastDirection[2] = {0, 0};
};

// Kills each ninja box as it falls in (before it reaches the ball), noting where it came from.
class NinjaKiller {
public:
    void operator()(Level& level, BossBox& boss, Boss2Log& log) {
        if (asBoss2(boss).ninjaBox != current_) {
            current_ = asBoss2(boss).ninjaBox;
            age_ = 0;
            if (current_ && current_->body) {
                log.ninjaDrops.push_back(
                    (current_->body->GetPosition().x - level.player->body->GetPosition().x) * 48);
                if (current_->body->GetPosition().y * 48 > 768) log.ninjaAbove += 1;
            }
        }
        if (current_ && current_->alive && ++age_ == 5) current_->die();
    }

private:
    NinjaBox* current_ = nullptr;
    int age_ = 0;
};

// The log of a fight in which the ball kills the ninja boxes.
struct Boss2Fight : Boss2Log {
    void operator()(int frame, Level& level, BossBox& boss) {
        record(frame, level, boss);
        killer(level, boss, *this);
    }
    NinjaKiller killer;
};

// From the intro through the saws to the ninja boxes: the saws come in from the far side while
// it rests, the ball takes three hearts, and at half health it calls three ninja boxes down onto
// the ball. (Its defeat from the last check-point is the retry test below.)
TEST_F(Boss2Test, TheSawsGoUntilHalfHealthThenThreeNinjaBoxesDropOntoTheBall) {
    writeLevel(30, kxtest::boss2Room());
    Boss2Fight log;
    int joints = 0;
    const RunOutcome out = fight(2, 0, 14000, std::ref(log), [&](Level& level) {
        BossBox& boss = *bossOf(level);
        ASSERT_TRUE(asBoss2(boss).blade1 && asBoss2(boss).blade2);
        EXPECT_EQ(asBoss2(boss).blade1Carrier, level.findBody("body_6"));
        EXPECT_EQ(asBoss2(boss).blade2Carrier, level.findBody("body_8"));
        EXPECT_NE(asBoss2(boss).blade1->joint, nullptr);
        EXPECT_NE(asBoss2(boss).blade2->joint, nullptr);
        joints = level.world->GetJointCount();
    });
    EXPECT_EQ(joints, 4) << "each joint entry made once";
    ASSERT_GE(log.states.size(), 3u);
    EXPECT_EQ(std::vector<int>(log.states.begin(), log.states.begin() + 3), (std::vector<int>{1, 5, 3}));
    EXPECT_EQ(std::vector<int>(log.checkPoints.begin(), log.checkPoints.begin() + 3),
              (std::vector<int>{0, 0, 1}));
    ASSERT_GE(log.healths.size(), 4u);
    EXPECT_EQ(std::vector<float>(log.healths.begin(), log.healths.begin() + 4),
              (std::vector<float>{60, 50, 40, 30}));
    EXPECT_GE(log.launches, 3);
    EXPECT_GE(log.sawsStoppedOff, 2);
    ASSERT_EQ(log.ninjaDrops.size(), 3u);
    for (const float dx : log.ninjaDrops) EXPECT_NEAR(dx, 0.0f, 5.0f) << "it drops onto the ball";
    EXPECT_EQ(log.ninjaAbove, 3);
    EXPECT_EQ(out.maxScore, 1800);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST_F(Boss2Test, ARetryTakesTheFightUpAtTheNinjasOrAtTheCharge) {
    writeLevel(30, kxtest::boss2Room());
    retryFromEachCheckPoint<Boss2Fight>(2, [](int checkPoint, const Boss2Fight& log) {
        EXPECT_EQ(log.states, checkPoint == 1 ? (std::vector<int>{3, 2}) : (std::vector<int>{2}));
        // Restarted at the ninjas, one is called down before the charge (three in play, above).
        EXPECT_EQ(log.ninjaDrops.size(), checkPoint == 1 ? 1u : 0u);
        EXPECT_EQ(log.launches, 0);
    });
}

}  // namespace
