// Boss 5 in level 75's room, played by replays: the rolling charge with its rests at the turns,
// the stones the ball drops on it by touching the trigger, the leap into its jumping state and
// the fans of bullets at its landings, its death, the finale (wall guns, the cage coming down,
// the key touched three times, the cage opened) and the level won 2 s later; the fight taken
// up again from each check-point, and a finale retried after the ball's death that does not count
// the boss's death again.
#include "game/objects/bosses/boss_5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/world.h"
#include "tests/game/objects/bosses/boss_4_5_arena.h"
#include "tests/game/objects/bosses/boss_arena.h"

namespace {

constexpr float kScreenW = 1024, kScreenH = 768;

class Boss5Test : public kxtest::BossArena45 {
protected:
    void SetUp() override {
        BossArena45::SetUp();
        writeLevel(75, kxtest::boss5ArenaXml());
    }
    static Boss5* bossOf(Level& level) { return dynamic_cast<Boss5*>(level.boss); }
    // Keeps the ball still behind the left wall, but for frames 150-152, when it touches the
    // trigger over the right of the hall: one stone falls.
    static void touchTriggerOnceFromBehindTheWall(Level& level, int frame) {
        rbBody* ball = level.playerBody();
        ball->SetTransform(frame >= 150 && frame < 153 ? rbVec2(19, (kScreenH - 240) / 48)
                                                       : rbVec2(-100 / 48.0f, 200 / 48.0f),
                           0);
        ball->SetLinearVelocity(rbVec2(0, 0));
    }
};

const char kBoss5Recipe[] = "obj BossBox bossBox - 5";

// Plays the ball's part: it waits behind the left wall, out of reach of the boss and the bullets,
// and touches the trigger when the boss heads for the middle with no stone about (in the finale:
// the key, once it has stopped blinking).
class Boss5Player {
public:
    void operator()(Level& level, Boss5& boss) {
        rbBody* ball = level.player->body;
        // The octagon comes to rest a fraction of a degree short of its face, which counts as
        // standing on the next face but one; stand it squarely while it rests at half health.
        if (boss.state == kBossCharge && boss.health == 30 && boss.timer > 0 && boss.body) {
            const float quarter = static_cast<float>(M_PI / 2);
            const float angle = std::round(boss.body->GetAngle() / quarter) * quarter;
            boss.body->SetTransform(boss.body->GetPosition(), angle);
            boss.body->SetAngularVelocity(0);
        }
        ++sinceTouch_;
        const Boss5Props& p = boss.props;
        bool touch = false;
        if (boss.state == kBossFinale) {
            touch = !p.keyParked() && sinceTouch_ > 80;
        } else if ((boss.state == kBossCharge || boss.state == kBossLeaps) && !p.stoneBody &&
                   sinceTouch_ > 60 && boss.body) {
            // One stone for each pass of the boss over the middle.
            const float toMiddle = kScreenW / 2 - boss.x();
            touch = boss.direction != 0 && boss.direction != passTouched_ &&
                    boss.direction * toMiddle > 150 && boss.direction * toMiddle < 260;
            if (boss.state == kBossLeaps) touch = std::fabs(toMiddle) < 120;
            if (touch) passTouched_ = boss.direction;
        }
        if (touch && p.keyBody) {
            ball->SetTransform(p.keyBody->GetPosition(), 0);
            sinceTouch_ = 0;
            ++touches;
        } else if (sinceTouch_ > 3) {
            ball->SetTransform(rbVec2(-100 / 48.0f, 200 / 48.0f), 0);
        }
        ball->SetLinearVelocity(rbVec2(0, 0));
        ball->SetAngularVelocity(0);
    }
    int touches = 0;

private:
    int sinceTouch_ = 100;
    int passTouched_ = 0;
};

struct Boss5Log : kxtest::BossFightLog {
    int finaleFrame = -1;
    size_t mostFanBullets = 0;
    bool stairsGone = false;
    int guns = 0;

    void record(int frame, Level& level, Boss5& boss) {
        BossFightLog::record(frame, level, boss);
        if (boss.props.finaleOn && finaleFrame < 0) finaleFrame = frame;
        size_t fan = 0;
        for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext()) {
            if (b->m_projectile && std::fabs(b->GetLinearVelocity().Length() - 3.0f) < 0.3f) ++fan;
        }
        mostFanBullets = std::max(mostFanBullets, fan);
        if (boss.state == kBossFinale) {
            stairsGone = true;
            for (GameObject* s : level.stairs) stairsGone = stairsGone && s->body->GetPosition().x == 8000.0f;
        }
        guns = static_cast<int>(level.emitters.size());
    }
};

TEST_F(Boss5Test, TheWholeFightFromStonesToJumpsToTheFinaleEndsInAWin) {
    Boss5Log log;
    Boss5Player player;
    const RunOutcome out =
        play(replay(75, "9000 -\n"), kBoss5Recipe, 0, nullptr, [&](int frame, Level& level) {
            Boss5* boss = bossOf(level);
            ASSERT_TRUE(boss);
            log.record(frame, level, *boss);
            player(level, *boss);
        });
    EXPECT_EQ(log.states, (std::vector<int>{1, 2, 9, 10})) << out.summary();
    EXPECT_EQ(log.checkPoints, (std::vector<int>{0, 0, 1, 2}));
    // Three stones in the charge; in the jumping state a boss leaping into a bullet of its own
    // fans loses a heart too (a bullet hurts whatever living thing it meets).
    ASSERT_GE(log.healths.size(), 5u);
    EXPECT_EQ(std::vector<float>(log.healths.begin(), log.healths.begin() + 4),
              (std::vector<float>{60, 50, 40, 30}));
    EXPECT_EQ(log.healths.back(), 0);
    EXPECT_GE(log.mostFanBullets, 10u);
    EXPECT_TRUE(log.stairsGone);
    EXPECT_NEAR(log.finaleFrame - log.deathFrame, 240, 3);
    EXPECT_EQ(log.guns, 6);
    EXPECT_EQ(count("key_taken"), 3);
    const int stones = count("boss5_crash");
    EXPECT_GE(stones, 4);
    EXPECT_TRUE(out.won) << out.summary();
    EXPECT_EQ(out.score, 200 * stones + 600);
    EXPECT_EQ(out.maxScore, 1800);
    EXPECT_EQ(out.kills, 1);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST_F(Boss5Test, ARetryTakesTheFightUpAtItsCheckPointAndWins) {
    struct Case {
        int checkPoint;
        std::vector<int> states;
        float health;
        bool alive;
        float bossX, ballX, keyX;  // points
        int kills, score;
    };
    const Case cases[] = {
        {1, {9, 10}, 30, true, kScreenW / 2, 4.9f * 48, 19 * 48, 1, 1200},
        {2, {10}, 0, false, 864, kScreenW / 2, -100 * 48, 0, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checkPoint);
        clearSession();
        Boss5Log log;
        Boss5Player player;
        float health = -1, bossX = 0, ballX = 0, keyX = 0;
        bool alive = false, sensor = false;
        const RunOutcome out = play(
            replay(75, "6000 -\n", 0, c.checkPoint), kBoss5Recipe, 0, nullptr,
            [&](int frame, Level& level) {
                Boss5* boss = bossOf(level);
                log.record(frame, level, *boss);
                player(level, *boss);
            },
            [&](Level& level) {
                Boss5* boss = bossOf(level);
                health = boss->health;
                alive = boss->alive;
                bossX = boss->body->GetPosition().x * 48;
                ballX = level.playerBody()->GetPosition().x * 48;
                keyX = boss->props.keyBody->GetPosition().x * 48;
                sensor = boss->body->GetFixtureList()->IsSensor();
            });
        EXPECT_EQ(health, c.health);
        EXPECT_EQ(alive, c.alive);
        EXPECT_EQ(sensor, !c.alive);
        EXPECT_NEAR(bossX, c.bossX, 0.01);
        EXPECT_NEAR(ballX, c.ballX, 0.01);
        EXPECT_NEAR(keyX, c.keyX, 0.01);
        EXPECT_EQ(log.states, c.states) << out.summary();
        EXPECT_EQ(count("key_taken"), 3);
        EXPECT_TRUE(out.won) << out.summary();
        EXPECT_EQ(out.kills, c.kills);
        EXPECT_EQ(out.score, c.score);
        EXPECT_TRUE(out.missing.empty()) << out.summary();
    }
}

// The boss defeated before check-point 2 is rebuilt dead: retrying the finale after the ball's
// death does not count its death again, however often the ball dies.
TEST_F(Boss5Test, RetryingTheFinaleDoesNotCountTheBossAgain) {
    int builds = 0;
    const RunOutcome out = play(
        replay(75, "400 -\n", 0, 2), kBoss5Recipe, 3, nullptr,
        [&](int frame, Level& level) {
            if (frame % 100 == 50 && level.player->alive) level.player->die();
        },
        [&](Level&) { ++builds; });
    EXPECT_GE(builds, 3);
    EXPECT_EQ(host_.session().totalEnemies, 0);
    EXPECT_EQ(out.kills, 0);
    EXPECT_EQ(out.score, 0);
}

// The ball cannot beat it in a clash, whatever its mood (other bosses lose while not angry).
TEST_F(Boss5Test, ItWinsEveryClashWhateverItsMood) {
    play(replay(75, "1 -\n"), kBoss5Recipe, 0, nullptr, nullptr, [&](Level& level) {
        Boss5* boss = bossOf(level);
        ASSERT_NE(boss, nullptr);
        for (const BossMood mood : {kMoodCalm, kMoodTired, kMoodAngry}) {
            boss->mood = mood;
            EXPECT_TRUE(boss->beatsPlayer(*level.player)) << "mood " << mood;
        }
    });
}

// A stone that comes down while the boss is away from the middle does not hurt it; the boss is
// hit once it comes within 150 points of the middle with the stone at its height.
TEST_F(Boss5Test, AStoneHurtsTheBossOnlyNearTheMiddle) {
    float healthWhileAway = 0, stoneY = 0;
    int hitFrame = -1;
    const RunOutcome out =
        play(replay(75, "900 -\n"), kBoss5Recipe, 0, nullptr, [&](int frame, Level& level) {
            Boss5* boss = bossOf(level);
            touchTriggerOnceFromBehindTheWall(level, frame);
            if (frame >= 140 && frame < 400) {
                // Held on the right, standing.
                boss->body->SetTransform(rbVec2(870 / 48.0f, boss->body->GetPosition().y), 0);
                boss->body->SetLinearVelocity(rbVec2(0, boss->body->GetLinearVelocity().y));
                boss->body->SetAngularVelocity(0);
            }
            if (frame == 399) {
                healthWhileAway = boss->health;
                stoneY = boss->props.stoneNode ? boss->props.stoneNode->getPosition().y : -1;
            }
            if (hitFrame < 0 && boss->health < 60) {
                hitFrame = frame;
                EXPECT_LT(std::fabs(boss->x() - kScreenW / 2), 150);
            }
        });
    EXPECT_EQ(healthWhileAway, 60);
    EXPECT_LT(stoneY, 200);  // it lies on the floor
    EXPECT_GT(hitFrame, 400);
    EXPECT_EQ(count("boss5_triangle"), 1);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

// The charge takes three stones. Above half health a stone that comes down on the boss in the
// middle hurts it; at half health it does not, for the boss must first turn and leap (a fourth
// stone in the charge would skip the leaps and their check-point).
TEST_F(Boss5Test, AtHalfHealthTheChargingBossTakesNoMoreStones) {
    struct Case {
        float health, after;
    };
    for (const Case& c : {Case{60, 50}, Case{30, 30}}) {
        SCOPED_TRACE(c.health);
        clearSession();
        float health = -1;
        int state = 0;
        const RunOutcome out =
            play(replay(75, "400 -\n"), kBoss5Recipe, 0, nullptr, [&](int frame, Level& level) {
                Boss5* boss = bossOf(level);
                touchTriggerOnceFromBehindTheWall(level, frame);
                if (frame == 140) boss->health = c.health;
                if (frame >= 140) {
                    // Held standing in the middle, inside its patrol: it stays in the charge.
                    boss->body->SetTransform(rbVec2(kScreenW / 2 / 48, boss->body->GetPosition().y), 0);
                    boss->body->SetLinearVelocity(rbVec2(0, boss->body->GetLinearVelocity().y));
                    boss->body->SetAngularVelocity(0);
                }
                health = boss->health;
                state = boss->state;
            });
        EXPECT_EQ(state, kBossCharge);
        EXPECT_EQ(health, c.after);
        EXPECT_EQ(count("boss5_triangle"), 1);
        EXPECT_TRUE(out.missing.empty()) << out.summary();
    }
}

// Rebuilt at a check-point, the stones must come one after another: 12 s after the last one the
// boss is whole again (as rebuilt), while the fight from the level's start keeps every stone's harm.
TEST_F(Boss5Test, ARebuiltFightIsWholeAgainTwelveSecondsAfterItsLastStone) {
    struct Case {
        int checkPoint;
        float at11s, at12s;
    };
    for (const Case& c : {Case{1, 20, 30}, Case{0, 20, 20}}) {
        SCOPED_TRACE(c.checkPoint);
        clearSession();
        const int blowFrame = 10;
        float at11s = -1, at12s = -1;
        play(replay(75, std::to_string(blowFrame + 13 * 60) + " -\n", 0, c.checkPoint), kBoss5Recipe, 0,
             nullptr, [&](int frame, Level& level) {
                 Boss5* boss = bossOf(level);
                 // Out of reach of the boss, its bullets and the trigger.
                 level.playerBody()->SetTransform(rbVec2(-100 / 48.0f, 200 / 48.0f), 0);
                 level.playerBody()->SetLinearVelocity(rbVec2(0, 0));
                 // Held standing in the middle: no landing or bullet of its own touches it.
                 boss->body->SetTransform(rbVec2(kScreenW / 2 / 48, boss->body->GetPosition().y), 0);
                 boss->body->SetLinearVelocity(rbVec2(0, 0));
                 boss->body->SetAngularVelocity(0);
                 if (frame == blowFrame) {
                     boss->health = 30;
                     static_cast<BossBox*>(boss)->hurtByEnemy();
                 }
                 if (frame == blowFrame + 11 * 60) at11s = boss->health;
                 if (frame == blowFrame + 12 * 60 + 2) at12s = boss->health;
             });
        EXPECT_EQ(at11s, c.at11s);
        EXPECT_EQ(at12s, c.at12s);
    }
}

}  // namespace
