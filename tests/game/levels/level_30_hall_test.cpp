// The second boss's hall as the bundle ships it, through the saw phase: the boss rests where it
// lands while its saws come in from the far side, turn short of it and leave the hall again; a
// blow in each rest, as the ball lands it, and after the third the boss calls its ninja boxes
// (check-point 1). Two ways the hall could hold the fight still for good:
// - a boss that walks on after a blow has cut its rest short crosses the middle with its first
//   saw out; that saw's near track end follows the boss to the other side, past the far end,
//   and the saw shakes in place, never leaving;
// - resting by a wall, the boss sends its second saw from the side the first comes back to: saws
//   that collide meet head-on on equal motors and hold each other still.
// The ball is held out of the way high above the middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/level/level.h"
#include "game/objects/blade.h"
#include "game/objects/bosses/boss_box.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "tests/game/levels/bundle_level_fixture.h"

namespace {

class Level30HallTest : public kxtest::BundleLevelTest {};

TEST_F(Level30HallTest, ABlowInEachRestEndsTheSawPhaseWithNoSawHeldStill) {
    int blows = 0, ninjasAt = -1, longestHold = 0;
    int held[2] = {0, 0};
    bool restStruck = false;
    float tightestTrack = 1e9f;
    const RunOutcome out = play(30, 0, 3600, nullptr, [&](int frame, Level& level) {
        auto* boss = dynamic_cast<BossBox*>(level.boss);
        ASSERT_NE(boss, nullptr);
        if (rbBody* ball = level.playerBody()) {
            ball->SetTransform(rbVec2(512.0f / 48.0f, 700.0f / 48.0f), 0.0f);
            ball->SetLinearVelocity(rbVec2(0.0f, 0.0f));
        }
        // Early in each rest, the blow a ball lands on it while it is tired (the earlier, the
        // longer the rest it cuts short).
        const bool resting = boss->mood == 2 && boss->timer > 0;
        if (!resting) restStruck = false;
        if (boss->state == 5 && resting && boss->timer < 2.5f && !restStruck) {
            boss->hurtByEnemy();
            restStruck = true;
            blows += 1;
        }
        if (boss->state == 3 && ninjasAt < 0) ninjasAt = frame;
        if (boss->state != 5) return;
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
    EXPECT_GE(tightestTrack, 512.0f) << "a saw's track ends closed in on each other (it turns 256 points inside each)";
    EXPECT_LT(longestHold, 30) << "a running saw stood still for half a second or more";
    EXPECT_EQ(blows, 3);
    EXPECT_GT(ninjasAt, 0) << "the saw phase never ended";
    EXPECT_EQ(out.checkPoint, 1);
    EXPECT_FALSE(out.lost);
}

}  // namespace
