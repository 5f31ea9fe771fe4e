// The second boss's hall as the bundle ships it, through the saw phase: the boss rests where it
// lands while its saws come in from the far side, turn short of it and leave the hall again; a
// blow in each rest, as the ball lands it, and after the third the boss calls its ninja boxes
// (check-point 1). Two ways the hall could hold the fight still for good:
// - a boss that walks on after a blow has cut its rest short crosses the middle with its first
//   saw out; that saw's near track end follows the boss to the other side, past the far end,
//   and the saw shakes in place, never leaving;
// - resting by a wall, the boss sends its second saw from the side the first comes back to: saws
//   that collide meet head-on on equal motors and hold each other still.
// The ball is held out of the way high above the middle. A boss set walking across the middle by
// a clash, with a saw out, is the boss's own affair: its saws keep to the half they were sent to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/level/level.h"
#include "game/objects/blade.h"
#include "game/objects/bosses/boss_2.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "tests/game/levels/bundle_level_fixture.h"

namespace {

class Level30HallTest : public kxtest::BundleLevelTest {};

// Holds the ball still high above the middle of the hall, out of the saws' way.
void holdBallAside(rbBody* ball) {
    ball->SetTransform(rbVec2(512.0f / 48.0f, 700.0f / 48.0f), 0.0f);
    ball->SetLinearVelocity(rbVec2(0.0f, 0.0f));
}

// Early in each of the boss's rests in the saw phase, the blow a ball lands on it while it is
// tired (the earlier, the longer the rest it cuts short), once per rest. True on the frame of a
// blow.
struct RestStriker {
    bool operator()(BossBox* boss) {
        const bool resting = boss->mood == kMoodTired && boss->timer > 0;
        if (!resting) struck = false;
        if (boss->state != kBossSaws || !resting || boss->timer >= 2.5f || struck) return false;
        boss->hurtByEnemy();
        struck = true;
        return true;
    }
    bool struck = false;
};

TEST_F(Level30HallTest, ABlowInEachRestEndsTheSawPhaseWithNoSawHeldStill) {
    int blows = 0, ninjasAt = -1, longestHold = 0;
    int held[2] = {0, 0};
    RestStriker strike;
    float tightestTrack = 1e9f;
    const RunOutcome out = play(30, 0, 3600, nullptr, [&](int frame, Level& level) {
        auto* boss = dynamic_cast<Boss2*>(level.boss);
        ASSERT_NE(boss, nullptr);
        if (rbBody* ball = level.playerBody()) holdBallAside(ball);
        if (strike(boss)) blows += 1;
        if (boss->state == kBossCallHelp && ninjasAt < 0) ninjasAt = frame;
        if (boss->state != kBossSaws) return;
        Blade* saws[2] = {boss->blade1, boss->blade2};
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(saws[i], nullptr);
            ASSERT_NE(saws[i]->body, nullptr);
            if (saws[i]->direction == 0) {
                held[i] = 0;
                continue;
            }
            tightestTrack = std::min(tightestTrack, saws[i]->trackMaxX - saws[i]->trackMinX);
            // A running saw goes at 5 m/s; it slows only for the frame or two of a turn.
            held[i] = std::fabs(saws[i]->body->GetLinearVelocity().x) < 1.0f ? held[i] + 1 : 0;
            longestHold = std::max(longestHold, held[i]);
        }
    });
    ASSERT_TRUE(out.refused.empty()) << out.refused;
    EXPECT_GE(tightestTrack, 512.0f)
        << "a saw's track ends closed in on each other (it turns 256 points inside each)";
    EXPECT_LT(longestHold, 30) << "a running saw stood still for half a second or more";
    EXPECT_EQ(blows, 3);
    EXPECT_GT(ninjasAt, 0) << "the saw phase never ended";
    EXPECT_EQ(out.checkPoint, 1);
    EXPECT_FALSE(out.lost);
}

// The clash a ball can hardly avoid: it drops onto the resting boss a little on the wall side of
// its top, lands the blow, bounces up and comes down on it again once it has recovered. Winning
// that clash the boss walks off away from the ball, across the middle, with its first saw still
// out. The saw keeps the boss's old half: it must still turn well short of it, leave the hall and
// let the fight go on (after two more blows, to the ninja boxes and check-point 1).
TEST_F(Level30HallTest, ABossSetWalkingAcrossTheMiddleByAClashStillLetsItsSawGo) {
    const float W = 1024.0f;
    int droppedAt = -1, crossedAt = -1, goneAt = -1, ninjasAt = -1, blows = 0, ballHurt = 0;
    RestStriker strike;
    float lastHealth = 0.0f, tightestTrack = 1e9f;
    const RunOutcome out = play(30, 0, 3600, nullptr, [&](int frame, Level& level) {
        auto* boss = dynamic_cast<Boss2*>(level.boss);
        ASSERT_NE(boss, nullptr);
        rbBody* ball = level.playerBody();
        ASSERT_NE(ball, nullptr);
        Blade* saw = boss->blade1;
        ASSERT_TRUE(saw && saw->node);
        const bool resting = boss->mood == kMoodTired && boss->timer > 0;
        if (droppedAt < 0 && boss->state == kBossSaws && boss->step == 2 && resting) {
            // Resting on the right, the boss sent its saw in from the left.
            ASSERT_GT(boss->x(), W / 2 + 200);
            ball->SetTransform(rbVec2((boss->x() + 40) / 48.0f, (boss->node->getPosition().y + 200) / 48.0f),
                               0);
            ball->SetLinearVelocity(rbVec2(0, 0));
            droppedAt = frame;
            lastHealth = level.player->health;
        }
        if (droppedAt >= 0 && crossedAt < 0 && frame < droppedAt + 600) {
            // The ball on its own: its blow, its bounce and the clash; then it is taken out of
            // the saws' way again.
            if (level.player->health < lastHealth) ballHurt += 1;
            lastHealth = level.player->health;
        } else {
            holdBallAside(ball);
            if (droppedAt >= 0) strike(boss);
        }
        if (boss->state == kBossSaws && crossedAt < 0 && saw->direction != 0 && boss->x() < W / 2)
            crossedAt = frame;
        if (crossedAt >= 0 && goneAt < 0 && saw->direction == 0) goneAt = frame;
        if (boss->state == kBossSaws && saw->direction != 0) {
            tightestTrack = std::min(tightestTrack, saw->trackMaxX - saw->trackMinX);
        }
        if (boss->state == kBossCallHelp && ninjasAt < 0) ninjasAt = frame;
        blows = static_cast<int>((60.0f - boss->health) / 10.0f);
    });
    ASSERT_TRUE(out.refused.empty()) << out.refused;
    ASSERT_GT(droppedAt, 0);
    EXPECT_EQ(ballHurt, 1) << "the ball lost one clash with the recovered boss";
    ASSERT_GT(crossedAt, droppedAt) << "the clash did not send the boss over the middle with its saw out";
    EXPECT_GE(tightestTrack, 512.0f) << "the saw's track ends closed in on each other";
    EXPECT_GT(goneAt, crossedAt) << "the saw never left: the saw phase waits for it for good";
    EXPECT_LT(goneAt - crossedAt, 300);
    EXPECT_EQ(blows, 3);
    EXPECT_GT(ninjasAt, goneAt) << "the saw phase never ended";
    EXPECT_EQ(out.checkPoint, 1);
}

}  // namespace
