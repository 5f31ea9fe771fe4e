// Boss 4 in level 60's room, played by replays: the charge on floor and ceiling with the gravity
// pads turning it over, its rests at the turns where the ball hurts it, the laser lines closing in
// on the middle and opening again while it is away, the chase in which each landing turns gravity
// over, its defeat and the level won 2 s later; and the fight taken up again from each
// check-point it sets.
#include "game/objects/bosses/boss_4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/level/level.h"
#include "game/objects/graviton.h"
#include "game/objects/laser_line.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/world.h"
#include "tests/game/objects/bosses/boss_4_5_arena.h"
#include "tests/game/objects/bosses/boss_arena.h"

namespace {

constexpr float kW = 1024, kH = 768;

class Boss4Test : public kxtest::BossArena45 {
protected:
    void SetUp() override {
        BossArena45::SetUp();
        writeLevel(60, kxtest::boss4ArenaXml());
    }
    static Boss4* bossOf(Level& level) { return dynamic_cast<Boss4*>(level.boss); }
};

const char kBoss4Recipe[] = "b ceiling\nobj BossBox bossBox - 4";

// Plays the ball's part: it waits where the boss does not reach (the middle of the room while
// the boss charges along floor and ceiling and while the lasers close in; behind the wall away
// from the boss in the chase) and is put against the boss once in each of its tired rests.
class Boss4Player {
public:
    void operator()(Level& level, Boss4& boss) {
        rbBody* ball = level.player->body;
        const bool resting = boss.mood == kMoodTired && boss.timer > 0.5f && boss.alive;
        if (resting && !hitThisRest_ && boss.body) {
            // Against the boss's free side: above it on the floor, below it on the ceiling.
            const float side = level.world->GetGravity().y < 0 ? 1.0f : -1.0f;
            ball->SetTransform(boss.body->GetPosition() + rbVec2(0, side * 1.75f), 0);
            ball->SetLinearVelocity(rbVec2(0, -side * 2.0f));
            hitThisRest_ = true;
            ++hits;
            touching_ = 10;
            return;
        }
        if (!resting) hitThisRest_ = false;
        if (touching_ > 0) {
            --touching_;
            return;
        }
        float x = kW / 2;
        if (boss.state == kBossChase) {
            if (chaseSide_ == 0) chaseSide_ = boss.x() < kW / 2 ? 1 : -1;
            x = chaseSide_ > 0 ? kW + 100 : -100;
        }
        ball->SetTransform(rbVec2(x / 48, kH / 2 / 48), 0);
        ball->SetLinearVelocity(rbVec2(0, 0));
        ball->SetAngularVelocity(0);
    }
    int hits = 0;

private:
    bool hitThisRest_ = false;
    int touching_ = 0;
    int chaseSide_ = 0;
};

struct Boss4Log : kxtest::BossFightLog {
    int gravityFlipsInCharge = 0;
    int gravityFlipsInChase = 0;
    float lastGravity = -1;
    int floorTurns = 0, ceilingTurns = 0;
    int lastDirection = 0;
    float closestLaser1 = -1e9f, laser2AtClosest = 0;
    int laserStopFrame = -1, laserOpenFrame = -1;
    float lastChaseLength = 0;
    bool ballOutsideLasers = false;
    bool wallsRestored = false;

    void record(int frame, Level& level, Boss4& boss) {
        BossFightLog::record(frame, level, boss);
        const float g = level.world->GetGravity().y;
        if (g != lastGravity) {
            if (boss.state == kBossCharge && frame > 0) ++gravityFlipsInCharge;
            if (boss.state == kBossChase) ++gravityFlipsInChase;
            lastGravity = g;
        }
        if (boss.state == kBossCharge && lastDirection != 0 && boss.direction == -lastDirection) {
            (boss.direction == -1 ? floorTurns : ceilingTurns) += 1;
        }
        lastDirection = boss.direction;
        if (boss.state == kBossLasers && boss.laser1) {
            const float at = boss.laser1->lineX();
            if (at > closestLaser1) {
                closestLaser1 = at;
                laser2AtClosest = boss.laser2->lineX();
            }
            if (boss.step == 9 && laserStopFrame < 0) laserStopFrame = frame;
            if (boss.step == 9 && laserOpenFrame < 0 && at < closestLaser1) laserOpenFrame = frame;
        }
        if (boss.wallsRestored) wallsRestored = true;
        lastChaseLength = boss.maxChaseTime;
    }
};

TEST_F(Boss4Test, TheWholeFightFromChargeToLasersToChaseEndsInAWin) {
    Boss4Log log;
    Boss4Player player;
    const RunOutcome out =
        play(replay(60, "5400 -\n"), kBoss4Recipe, 0, nullptr, [&](int frame, Level& level) {
            Boss4* boss = bossOf(level);
            ASSERT_TRUE(boss);
            log.record(frame, level, *boss);
            player(level, *boss);
        });
    EXPECT_EQ(log.states, (std::vector<int>{1, 2, 8, 4})) << out.summary();
    EXPECT_EQ(log.checkPoints, (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(log.healths, (std::vector<float>{60, 50, 40, 30, 20, 10, 0}));
    EXPECT_GE(log.gravityFlipsInCharge, 2);
    EXPECT_GE(log.floorTurns, 1);
    EXPECT_GE(log.ceilingTurns, 1);
    // They stop at the first frame that reaches W/2 - 104 (at most one frame's move past it).
    EXPECT_GE(log.closestLaser1, kW / 2 - 104);
    EXPECT_LT(log.closestLaser1, kW / 2 - 104 + 1);
    EXPECT_NEAR(log.laser2AtClosest, kW - log.closestLaser1, 1e-3);
    EXPECT_NEAR(log.laserOpenFrame - log.laserStopFrame, 30, 2);
    EXPECT_GE(log.gravityFlipsInChase, 2);
    EXPECT_TRUE(log.wallsRestored);
    // Its chases grow longer as its health runs low.
    EXPECT_FLOAT_EQ(log.lastChaseLength, 9.0f);
    EXPECT_TRUE(out.won) << out.summary();
    EXPECT_EQ(out.score, 300);
    EXPECT_EQ(out.maxScore, 300);
    EXPECT_EQ(out.kills, 1);
    EXPECT_EQ(out.health, 30.0f);
    EXPECT_NEAR(out.frames - log.deathFrame, 120, 3);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

}  // namespace

namespace {

// With the right pad held, gravity never turns down again once the left pad has turned it up:
// the boss rests only at the ceiling's left end, and the ball, bouncing it back there each time,
// hurts it at every rest. Its charge takes it to half health and no further, and it never leaves
// for its lasers, so the run sets no check-point (a restart there would give the way down that
// only the right pad gives).
TEST_F(Boss4Test, WithTheRightPadHeldTheChargeEndsAtHalfHealthAndSetsNoCheckPoint) {
    Boss4Log log;
    Boss4Player player;
    bool held = false;
    const RunOutcome out = play(
        replay(60, "5400 -\n"), kBoss4Recipe, 0, nullptr,
        [&](int frame, Level& level) {
            Boss4* boss = bossOf(level);
            log.record(frame, level, *boss);
            // The ball's bounce: back along the ceiling toward its left end.
            if (boss->state == kBossCharge && boss->direction == 1 && boss->x() > 700 &&
                level.world->GetGravity().y > 0)
                boss->direction = -1;
            player(level, *boss);
        },
        [&](Level& level) { held = level.holdShut("grav_2"); });
    ASSERT_TRUE(held);
    EXPECT_EQ(log.states, (std::vector<int>{1, 2})) << out.summary();
    EXPECT_EQ(log.checkPoints, (std::vector<int>{0, 0}));
    EXPECT_EQ(log.healths, (std::vector<float>{60, 50, 40, 30}));
    EXPECT_GE(player.hits, 5);
    EXPECT_EQ(log.gravityFlipsInCharge, 1);
}

TEST_F(Boss4Test, ARetryTakesTheFightUpAtItsCheckPointAndWins) {
    struct Case {
        int checkPoint;
        std::vector<int> states;
        int step;
        float gravityY;
        bool visible;
    };
    const Case cases[] = {
        {1, {8, 4}, 4, 13.0f, false},
        {2, {4}, 0, 13.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checkPoint);
        clearSession();
        Boss4Log log;
        Boss4Player player;
        int step = -1;
        float gravityY = 0, x = 0, timer = 0;
        rbVec2 ballAt(0, 0);
        // Whether the ceiling lies 2 and 4 points over the top of the ball (24 points radius) as
        // placed.
        bool ceilingAt2 = true, ceilingAt4 = false;
        bool visible = true, pads = true;
        // The nearest it comes to the room's middle while the laser lines run.
        float offMiddleInLasers = 1e9f;
        const RunOutcome out = play(
            replay(60, "3600 -\n", 0, c.checkPoint), kBoss4Recipe, 0, nullptr,
            [&](int frame, Level& level) {
                Boss4* boss = bossOf(level);
                log.record(frame, level, *boss);
                if (boss->state == kBossLasers)
                    offMiddleInLasers = std::min(offMiddleInLasers, std::fabs(boss->x() - kW / 2));
                player(level, *boss);
            },
            [&](Level& level) {
                Boss4* boss = bossOf(level);
                step = boss->step;
                gravityY = level.world->GetGravity().y;
                visible = boss->node->isVisible();
                x = boss->body->GetPosition().x * 48;
                pads = boss->graviton1->active || boss->graviton2->active;
                timer = boss->timer;
                ballAt = level.player->body->GetPosition();
                const rbFixture* ceiling = level.findBody("ceiling")->GetFixtureList();
                ceilingAt2 = ceiling->TestPoint(ballAt + rbVec2(0, 26.0f / 48));
                ceilingAt4 = ceiling->TestPoint(ballAt + rbVec2(0, 28.0f / 48));
            });
        EXPECT_EQ(step, c.step);
        EXPECT_FLOAT_EQ(gravityY, c.gravityY);
        EXPECT_EQ(visible, c.visible);
        EXPECT_FALSE(pads);
        // Away beyond the right wall, as each phase begins in play, holding back 3 s (5 s before
        // the chase) while the ball waits in the middle of the room just under the ceiling.
        EXPECT_FLOAT_EQ(x, kW + 160);
        EXPECT_FLOAT_EQ(timer, c.checkPoint == 2 ? 5.0f : 3.0f);
        EXPECT_NEAR(ballAt.x * 48, kW / 2, 0.01f);
        EXPECT_FALSE(ceilingAt2);
        EXPECT_TRUE(ceilingAt4);
        if (c.checkPoint == 1) {
            // It waits out the laser lines beyond the wall, as it does once it has left the room
            // in a fight played through; unseen and passing through the walls, it must not walk
            // back in (its entry sets it off to the left).
            EXPECT_GT(offMiddleInLasers, kW / 2 + 160 - 16);
        }
        EXPECT_EQ(log.states, c.states) << out.summary();
        EXPECT_EQ(log.healths, (std::vector<float>{30, 20, 10, 0}));
        // After a restart every chase is short, the last one too.
        EXPECT_FLOAT_EQ(log.lastChaseLength, Boss4::kRestartChase);
        EXPECT_TRUE(out.won) << out.summary();
        EXPECT_TRUE(out.missing.empty()) << out.summary();
    }
}

// In time attack no state sets a check-point: a lost ball starts the fight over.
TEST_F(Boss4Test, InTimeAttackTheLasersSetNoCheckPoint) {
    Boss4Log log;
    Boss4Player player;
    const RunOutcome out =
        play(replay(60, "1800 -\n", 1), kBoss4Recipe, 0, nullptr, [&](int frame, Level& level) {
            Boss4* boss = bossOf(level);
            log.record(frame, level, *boss);
            player(level, *boss);
        });
    ASSERT_GE(log.states.size(), 3u) << out.summary();
    EXPECT_EQ(log.states[2], 8);
    EXPECT_EQ(log.checkPoints, std::vector<int>(log.checkPoints.size(), 0));
}

}  // namespace
