// What every boss shares, in the boss rooms: its set-up per boss number and per reached
// check-point (state, health, position, score values, the ball held for the intro), the
// check-points its states set (none in time-attack mode), the 2-s intro, and the combat rules
// (the ball hurts it only while it is tired, it wins clashes only while angry (boss 5 always), it
// ignores saws and forces of 100 or more).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/level/level.h"
#include "game/objects/bosses/boss_kinds.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "tests/game/objects/bosses/boss_arena.h"

namespace {

using kxtest::BossArena;

class BossBoxTest : public BossArena {};

std::string roomOf(int boss) {
    return boss == 1 ? kxtest::boss1Room() : boss == 2 ? kxtest::boss2Room() : kxtest::boss3Room();
}

TEST_F(BossBoxTest, EachBossIsBuiltForItsNumberAndTheReachedCheckPoint) {
    struct Case {
        int boss, checkPoint;
        BossState state;
        float health;
        float screenX;  // where the boss stands, < 0 where its level entry puts it
        bool ballHeld;
        int scoreValue, maxScore;
        float jumpSpeed, airMaxSpeed, airForce;
        float timer;  // before the phase's first move: longer where a restart gives the ball time
    };
    const Case cases[] = {
        {1, 0, kBossIntro, 60, -1, true, 700, 2100, 9.55f, 2.0f, 10.75f, 2.0f},
        {1, 1, kBossCallHelp, 30, -1, false, 700, 2100, 9.55f, 2.0f, 10.75f, 2.0f},
        {1, 2, kBossChase, 30, -1, false, 700, 2100, 9.55f, 2.0f, 10.75f, 3.0f},
        {2, 0, kBossIntro, 60, -1, true, 600, 1800, 9.0f, 2.4f, 12.9f, 2.0f},
        {2, 1, kBossCallHelp, 30, -1, false, 600, 1800, 9.0f, 2.4f, 12.9f, 2.0f},
        {2, 2, kBossCharge, 30, -1, false, 600, 1800, 9.0f, 2.4f, 12.9f, 2.0f},
        {3, 0, kBossIntro, 60, 1024 - 160, true, 0, 1200, 9.0f, 2.0f, 10.75f, 2.0f},
        {3, 1, kBossHammerWaves, 30, 1024 + 160, false, 0, 1200, 9.0f, 2.0f, 10.75f, 2.0f},
        {3, 2, kBossCallHelp, 30, 1024 + 160, false, 0, 1200, 9.0f, 2.0f, 10.75f, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("boss " + std::to_string(c.boss) + " at check-point " + std::to_string(c.checkPoint));
        const int levelNumber = 15 * c.boss;
        writeLevel(levelNumber, roomOf(c.boss));
        bool built = false;
        const RunOutcome out =
            play(replay(levelNumber, "30 -\n", 0, c.checkPoint), kxtest::bossRecipe(c.boss), 0, nullptr,
                 nullptr, [&](Level& level) {
                     BossBox* boss = bossOf(level);
                     ASSERT_NE(boss, nullptr);
                     built = true;
                     EXPECT_EQ(boss->bossNumber, c.boss);
                     EXPECT_EQ(boss->state, c.state);
                     EXPECT_EQ(boss->health, c.health);
                     EXPECT_TRUE(boss->alive);
                     EXPECT_FLOAT_EQ(boss->timer, c.timer);
                     EXPECT_EQ(boss->scoreValue, c.scoreValue);
                     EXPECT_EQ(level.maxScore, c.maxScore);
                     EXPECT_FLOAT_EQ(boss->jumpSpeed, c.jumpSpeed);
                     EXPECT_FLOAT_EQ(boss->airMaxSpeed, c.airMaxSpeed);
                     EXPECT_FLOAT_EQ(boss->airForce, c.airForce);
                     EXPECT_FLOAT_EQ(boss->pushForce, 17.9f);
                     EXPECT_FLOAT_EQ(boss->crushImpulse, 50.0f);
                     EXPECT_EQ(boss->frameName, "boss" + std::to_string(c.boss) + "_base_0001");
                     if (c.screenX >= 0) {
                         EXPECT_NEAR(boss->body->GetPosition().x * 48, c.screenX, 0.01);
                         EXPECT_NEAR(boss->body->GetPosition().y * 48, 768 - 286 * 1.6, 0.01);
                     }
                     EXPECT_EQ(level.player->controlEnabled, !c.ballHeld);
                     EXPECT_EQ(level.session().checkPoint, c.checkPoint);
                 });
        EXPECT_TRUE(built);
        EXPECT_TRUE(out.missing.empty()) << out.summary();
    }
}

TEST_F(BossBoxTest, StatesSetTheirCheckPointsInNormalModeOnly) {
    struct Case {
        int boss;
        BossState state;
        int checkPoint;
    };
    // 0: the state leaves the check-point as it was (0 here).
    const Case cases[] = {
        {1, kBossCharge, 0},    {2, kBossCharge, 2},      {4, kBossCharge, 0},   {1, kBossCallHelp, 1},
        {2, kBossCallHelp, 1},  {3, kBossCallHelp, 2},    {5, kBossCallHelp, 1}, {1, kBossChase, 2},
        {2, kBossChase, 0},     {3, kBossChase, 0},       {4, kBossChase, 2},    {1, kBossSaws, 0},
        {3, kBossHammerRun, 0}, {3, kBossHammerWaves, 1}, {4, kBossLasers, 1},   {5, kBossLeaps, 1},
        {5, kBossFinale, 2},
    };
    writeLevel(15, kxtest::boss1Room());
    for (const int mode : {kModeNormal, kModeTimeAttack}) {
        play(replay(15, "1 -\n", mode), kxtest::bossRecipe(1), 0, nullptr, nullptr, [&](Level& level) {
            for (const Case& c : cases) {
                SCOPED_TRACE("boss " + std::to_string(c.boss) + " state " + std::to_string(c.state) +
                             (mode == kModeTimeAttack ? " time attack" : " normal"));
                // Each boss's own rules, on a boss of that kind that is not built into the room.
                BossBox* boss = newBoss(level, c.boss);
                ASSERT_NE(boss, nullptr);
                EXPECT_EQ(boss->bossNumber, c.boss);
                level.session().checkPoint = 0;
                boss->state = kBossIntro;
                boss->step = 5;
                level.score = 40;
                EXPECT_TRUE(boss->setState(c.state));
                EXPECT_EQ(boss->step, 0);
                EXPECT_EQ(level.session().checkPoint, mode == kModeNormal ? c.checkPoint : 0);
                // Entering a state banks the level's score in normal mode.
                EXPECT_EQ(level.score, mode == kModeNormal ? 0 : 40);
                boss->step = 5;
                EXPECT_FALSE(boss->setState(c.state));
                EXPECT_EQ(boss->step, 5);
            }
            EXPECT_EQ(newBoss(level, 6), nullptr) << "there is no boss 6";
        });
    }
}

// The ball presses right from the start: neither it nor the boss moves during the 2-s intro.
TEST_F(BossBoxTest, TheIntroHoldsBallAndBossForTwoSeconds) {
    writeLevel(15, kxtest::boss1Room());
    float ballAt100 = 0, ballAt180 = 0, bossAt100 = 0, bossAt180 = 0, ballStart = 0, bossStart = 0;
    int stateAt100 = 0, stateAt180 = 0, growlsAt180 = 0;
    play(
        replay(15, "180 R\n"), kxtest::bossRecipe(1), 0, nullptr,
        [&](int frame, Level& level) {
            BossBox* boss = bossOf(level);
            const float ballX = level.player->node->getPosition().x;
            if (frame == 100) ballAt100 = ballX, bossAt100 = boss->x(), stateAt100 = boss->state;
            if (frame == 179) {
                ballAt180 = ballX, bossAt180 = boss->x(), stateAt180 = boss->state;
                growlsAt180 = count("boss_grrr");
            }
        },
        [&](Level& level) {
            ballStart = level.player->body->GetPosition().x * 48;
            bossStart = bossOf(level)->body->GetPosition().x * 48;
        });
    EXPECT_NEAR(ballAt100, ballStart, 1.0f);
    EXPECT_NEAR(bossAt100, bossStart, 1.0f);
    EXPECT_EQ(stateAt100, 1);
    EXPECT_EQ(stateAt180, 2);
    EXPECT_GT(ballAt180, ballStart + 10);
    EXPECT_LT(bossAt180, bossStart - 10);  // the charge starts leftward
    EXPECT_EQ(growlsAt180, 1);             // it turns angry as the fight starts
}

TEST_F(BossBoxTest, TheBallHurtsABossOnlyWhileItIsTiredAndLosesClashesWhileItIsAngry) {
    struct Case {
        BossMood mood;
        bool beatsBall;
        float healthAfterHit;
    };
    const Case cases[] = {{kMoodCalm, false, 60}, {kMoodTired, false, 50}, {kMoodAngry, true, 60}};
    writeLevel(15, kxtest::boss1Room());
    play(replay(15, "1 -\n"), kxtest::bossRecipe(1), 0, nullptr, nullptr, [&](Level& level) {
        BossBox* boss = bossOf(level);
        Player& ball = *level.player;
        for (const Case& c : cases) {
            SCOPED_TRACE("mood " + std::to_string(c.mood));
            host_.effects.clear();
            boss->health = 60;
            boss->hurtTimer = 0;
            boss->mood = c.mood;
            boss->timer = 0;
            EXPECT_EQ(boss->beatsPlayer(ball), c.beatsBall);
            boss->hurtByEnemy();
            EXPECT_EQ(boss->health, c.healthAfterHit);
            EXPECT_EQ(boss->mood, kMoodCalm);
            EXPECT_FLOAT_EQ(boss->timer, 0.75f);
            EXPECT_EQ(count("boss_damage"), c.healthAfterHit < 60 ? 1 : 0);
        }
        // Saws, and forces of 100 or more, leave it alone.
        boss->health = 60;
        boss->cutByBlade();
        EXPECT_TRUE(boss->alive);
        EXPECT_EQ(boss->health, 60);
        const rbVec2 v = boss->body->GetLinearVelocity();
        const float w = boss->body->GetAngularVelocity();
        boss->applyImpulse(120, 0);
        boss->applyImpulse(-100, 5);
        EXPECT_EQ(boss->body->GetLinearVelocity().x, v.x);
        EXPECT_EQ(boss->body->GetLinearVelocity().y, v.y);
        boss->applyImpulse(2, 0);
        EXPECT_NEAR(boss->body->GetLinearVelocity().x, v.x + 2, 1e-4);
        boss->applyTorque(120);
        boss->applyForce(120, 0);
        EXPECT_EQ(boss->body->m_force.x, 0.0f);
        EXPECT_EQ(boss->body->m_torque, 0.0f);
        boss->applyForce(99, 0);
        EXPECT_GT(boss->body->m_force.x, 0.0f);
        EXPECT_EQ(boss->body->GetAngularVelocity(), w);
    });
}

// In a fight rebuilt at a check-point, a blow is a ball that comes down on the resting boss: one
// that touches its side is pushed aside and the boss keeps its health and its rest; and blows
// must follow one another, for 12 s without one make the boss whole again (as rebuilt).
TEST_F(BossBoxTest, ARebuiltFightTakesBlowsFromAboveThatFollowOneAnother) {
    writeLevel(15, kxtest::boss1Room());
    float sideHealth = -1, sideSpeedX = 0, sideSpeedY = -1, aboveHealth = -1, at11s = -1, at12s = -1;
    BossMood sideMood = kMoodCalm;
    const int blowFrame = 10;
    play(replay(15, std::to_string(blowFrame + 13 * 60) + " -\n", 0, 2), kxtest::bossRecipe(1), 0, nullptr,
         [&](int frame, Level& level) {
             BossBox* boss = bossOf(level);
             Player& ball = *level.player;
             if (frame == blowFrame) {
                 const rbVec2 at = boss->body->GetPosition();
                 boss->hurtTimer = 0;
                 boss->rest(5.0f);
                 ball.body->SetTransform(at + rbVec2(-1.5f, 0.0f), 0.0f);
                 EXPECT_FALSE(boss->beatsPlayer(ball));
                 boss->hurtByEnemy();
                 sideHealth = boss->health;
                 sideMood = boss->mood;
                 sideSpeedX = ball.body->GetLinearVelocity().x;
                 sideSpeedY = ball.body->GetLinearVelocity().y;
                 ball.body->SetTransform(at + rbVec2(0.0f, 1.5f), 0.0f);
                 EXPECT_FALSE(boss->beatsPlayer(ball));
                 boss->hurtByEnemy();
                 aboveHealth = boss->health;
                 // The ball back out of the boss's way for the wait.
                 ball.body->SetTransform(rbVec2(-30.0f, 30.0f), 0.0f);
                 ball.body->SetType(rb_staticBody);
             }
             if (frame == blowFrame + 11 * 60) at11s = boss->health;
             if (frame == blowFrame + 12 * 60 + 2) at12s = boss->health;
         });
    EXPECT_EQ(sideHealth, 30) << "a touch from the side dealt a blow";
    EXPECT_EQ(sideMood, kMoodTired) << "a touch from the side ended the boss's rest";
    EXPECT_LT(sideSpeedX, 0.0f) << "the ball is pushed aside, away from the boss";
    EXPECT_EQ(sideSpeedY, 0.0f) << "the ball is bounced up, to come down on the boss";
    EXPECT_EQ(aboveHealth, 20) << "a ball coming down on the resting boss dealt no blow";
    EXPECT_EQ(at11s, 20);
    EXPECT_EQ(at12s, 30) << "12 s without a blow and the boss is not whole again";
}

}  // namespace
