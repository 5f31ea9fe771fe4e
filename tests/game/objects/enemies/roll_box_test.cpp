// The rolling box in fixture arenas played headless: it patrols between its limits and turns
// there, stopping dead for the frame of the turn; it hurts a ball that runs into it and dies
// under a ball that lands on it; a falling crate crushes it; every way of dying pays its points
// and counts the kill once and is remembered, so a retry from a check-point in the later
// volumes does not build (and pay for) the box again; the factories count the level's maximum.
#include "game/objects/roll_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "game/core/stored_numbers.h"
#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/world.h"
#include "tests/game/objects/enemies/enemy_arena.h"

namespace {

using kxtest::enemyEntry;

// Takes the arena setup as it stands: the enemy sheet frames are in the cache and playedInput is
// set, so kills pay their points.
class RollBoxTest : public kxtest::EnemyArena {};

// The ball starts at the far left, out of the way; the box patrols 640..960 points.
TEST_F(RollBoxTest, PatrolsBetweenItsLimitsAndStopsDeadWhereItTurns) {
    // Map units are scaled by 1.6 into points, so the box starts at 500 × 1.6 = 800 points and its
    // limits x1 = 400 and x2 = 600 become 640 and 960 points.
    writeLevel(1,
               kxtest::flatLevelXml(enemyEntry("rollBox1", 500, 440, "x1=\"400\" x2=\"600\" phase=\"1\"")));
    // Both extremes start far out of range, so the first sampled position replaces them.
    float minX = 1e9f, maxX = -1e9f;
    // Starts at 1, the direction given by phase="1", so only a real change counts as a turn.
    int lastDirection = 1, turnsLeft = 0, turnsRight = 0;
    bool stoppedOnEveryTurn = true;
    const RunOutcome out =
        play(replay(1, "1500 -\n"), "obj RollBox rollBox1", 0, nullptr, [&](int frame, Level& level) {
            auto* box = enemyOf<RollBox>(level, "rollBox1");
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->alive);
            // The first 60 frames are left out of the range check; only positions after that must
            // stay near the limits.
            if (frame > 60) {
                minX = std::min(minX, box->node->getPosition().x);
                maxX = std::max(maxX, box->node->getPosition().x);
            }
            // A change of direction is a turn. On that same frame the body must have zero velocity
            // on both axes, which is what "stops dead" means here.
            if (box->direction != lastDirection) {
                (box->direction == -1 ? turnsLeft : turnsRight) += 1;
                const rbVec2 v = box->body->GetLinearVelocity();
                stoppedOnEveryTurn = stoppedOnEveryTurn && v.x == 0.0f && v.y == 0.0f;
                // The box turns left only after it has passed the right limit at 960 points, and
                // turns right only below the left limit at 640 points.
                if (box->direction == -1) {
                    EXPECT_GT(box->node->getPosition().x, 960.0f);
                } else {
                    EXPECT_LT(box->node->getPosition().x, 640.0f);
                }
                lastDirection = box->direction;
            }
        });
    // The ball never meets the box, so the run must end with neither a win nor a loss.
    EXPECT_FALSE(out.won || out.lost) << out.summary();
    EXPECT_GE(turnsLeft, 2);
    EXPECT_GE(turnsRight, 1);
    EXPECT_TRUE(stoppedOnEveryTurn);
    // The box may run up to 64 points past either limit before the turn shows.
    EXPECT_GT(minX, 640.0f - 64.0f);
    EXPECT_LT(maxX, 960.0f + 64.0f);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

// The entry has no x1 or x2, so there are no limits and the box keeps its starting direction.
TEST_F(RollBoxTest, WithoutLimitsItKeepsPushingIntoAWall) {
    // The box starts at 900 map units (1440 points). The wall at 960 map units stands at 1536
    // points, straight ahead of it.
    writeLevel(1, kxtest::flatLevelXml(enemyEntry("rollBox1", 900, 440, "phase=\"1\"") +
                                       kxtest::boxEntry("wall", 960, 300, 20, 160)));
    int direction = 0;
    float x = 0;
    play(replay(1, "600 -\n"), "b wall\nobj RollBox rollBox1", 0, nullptr, [&](int, Level& level) {
        auto* box = enemyOf<RollBox>(level, "rollBox1");
        direction = box->direction;
        x = box->node->getPosition().x;
    });
    // The box never turns back even though the wall stops it.
    EXPECT_EQ(direction, 1);
    EXPECT_GT(x, 1500.0f);  // against the wall at 1536 points
}

TEST_F(RollBoxTest, ABallRunningIntoItIsHurtAndKnockedBack) {
    // The box sits at 200 map units (320 points), in the path of the ball, which starts at 80
    // points.
    writeLevel(1, kxtest::flatLevelXml(enemyEntry("rollBox1", 200, 440)));
    float healthAfter = -1, ballVx = 0, boxVx = 0;
    int direction = 0;
    const RunOutcome out =
        play(replay(1, "90 R\n120 -\n"), "obj RollBox rollBox1", 0, nullptr, [&](int, Level& level) {
            auto* box = enemyOf<RollBox>(level, "rollBox1");
            // Only the first frame where health drops below the starting 30 is recorded. That is
            // the moment of the clash, before any later contact can change the velocities.
            if (healthAfter < 0 && level.player->health < 30) {
                healthAfter = level.player->health;
                ballVx = level.player->body->GetLinearVelocity().x;
                boxVx = box->body->GetLinearVelocity().x;
                direction = box->direction;
            }
        });
    // One clash takes 10 health: 30 becomes 20.
    EXPECT_EQ(healthAfter, 20.0f);
    EXPECT_FLOAT_EQ(ballVx, -5.0f);  // knocked back away from the box
    EXPECT_FLOAT_EQ(boxVx, 4.0f);    // and the box away from the ball
    EXPECT_EQ(direction, 1);
    EXPECT_GE(count("pl_damage"), 1);
    // The ball is only hurt here, so no kill is counted.
    EXPECT_EQ(out.kills, 0);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

// The ball dropped onto the box lands at least 2/3 m above its centre and wins.
TEST_F(RollBoxTest, ABallLandingOnItKillsItAndEarnsItsPoints) {
    writeLevel(1, kxtest::flatLevelXml(enemyEntry("rollBox1", 300, 440)));
    bool boxGone = false;
    float topVy = 0;
    const RunOutcome out = play(
        replay(1, "120 -\n"), "obj RollBox rollBox1", 0,
        [](Level& level) {
            // Before the run, the ball is put 2.5 physics units above the box's body so that it
            // drops straight onto the box's top.
            rbBody* box = level.findBody("rollBox1");
            level.player->body->SetTransform(box->GetPosition() + rbVec2(0, 2.5f), 0);
        },
        [&](int, Level& level) {
            auto* box = enemyOf<RollBox>(level, "rollBox1");
            if (!box->alive && !boxGone) {
                boxGone = true;
                topVy = level.player->body->GetLinearVelocity().y;
                // A stomp removes the body at once, unlike drowning or falling into a pit.
                EXPECT_EQ(box->body, nullptr);
                EXPECT_TRUE(Level::isAnimationRunning(box->node, "roll_die"));
                EXPECT_TRUE(Level::isAnimationRunning(level.player->node, "pl_smile"));
            }
        });
    EXPECT_TRUE(boxGone);
    // The ball bounces up off the box at 8.
    EXPECT_FLOAT_EQ(topVy, 8.0f);
    EXPECT_EQ(out.kills, 1);
    EXPECT_EQ(out.score, 200);
    // One box worth 200 makes both the score and the level's maximum 200, and the ball loses no
    // health.
    EXPECT_EQ(out.maxScore, 200);
    EXPECT_EQ(out.health, 30.0f);
    EXPECT_EQ(count("box_boom"), 1);
    EXPECT_EQ(host_.session().totalEnemies, 1);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST_F(RollBoxTest, AFallingCrateCrushesItAndReportsItsCrushAchievement) {
    // The crate is a dynamic box with den="30", dropped from 250 map units just above the box at
    // 580/600. Its weight is what crushes the box.
    writeLevel(1, kxtest::flatLevelXml(enemyEntry("rollBox1", 600, 440, "ach=\"3\"") +
                                       kxtest::boxEntry("crate", 580, 250, 40, 40, 2, "den=\"30\"")));
    bool alive = true;
    const RunOutcome out =
        play(replay(1, "120 -\n"), "obj RollBox rollBox1\nb crate", 0, nullptr,
             [&](int, Level& level) { alive = enemyOf<RollBox>(level, "rollBox1")->alive; });
    EXPECT_FALSE(alive);
    EXPECT_EQ(out.kills, 1);
    // The entry's ach="3" is reported exactly once when the box is crushed.
    EXPECT_EQ(countAchievement(3), 1);
    EXPECT_EQ(count("box_boom"), 1);
}

// The ways of dying that the machinery calls, run on the box directly.
TEST_F(RollBoxTest, EveryDeathPaysOnceCountsOnceAndIsRemembered) {
    struct Case {
        const char* what;
        std::function<void(LiveObject&)> kill;
        const char* sound;
        bool bodyKept;
    };
    // Drowning and falling into a pit keep the body; the blade, the laser and crushing remove it.
    // Each death has its own sound.
    const Case cases[] = {
        {"drown", [](LiveObject& o) { o.drown(); }, "box_drown", true},
        {"pit", [](LiveObject& o) { o.fallIntoPit(); }, "box_fall", true},
        {"blade", [](LiveObject& o) { o.cutByBlade(); }, "box_boom", false},
        {"laser", [](LiveObject& o) { o.killByLaser(); }, "box_boom", false},
        {"crush", [](LiveObject& o) { o.crush(); }, "box_boom", false},
    };
    writeLevel(1, kxtest::flatLevelXml(enemyEntry("rollBox1", 300, 440, "ach=\"4\"")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The host and the session outlive each run, so every record a case checks is reset first.
        // totalEnemies starts at 0 so that one kill leaves exactly 1.
        host_.effects.clear();
        host_.achievements.clear();
        host_.session().rememberedObjects.clear();
        host_.session().totalEnemies = 0;
        bool bodyKept = false;
        const RunOutcome out =
            play(replay(1, "40 -\n"), "obj RollBox rollBox1", 0, nullptr, [&](int frame, Level& level) {
                auto* box = enemyOf<RollBox>(level, "rollBox1");
                if (frame == 10) {
                    c.kill(*box);
                    c.kill(*box);  // a second death changes nothing
                }
                // Checked two frames after the kill, so any removal of the body has had time to
                // happen.
                if (frame == 12) bodyKept = box->body != nullptr;
            });
        EXPECT_EQ(out.kills, 1);
        EXPECT_EQ(out.score, 200);
        EXPECT_EQ(count(c.sound), 1);
        EXPECT_EQ(bodyKept, c.bodyKept);
        EXPECT_EQ(host_.session().totalEnemies, 1);
        EXPECT_EQ(host_.session().rememberedObjects.count("rollBox1"), 1u);
        // The entry's ach="4" is reported only for a fall into a pit, not for the other four
        // deaths.
        EXPECT_EQ(countAchievement(4), std::string(c.what) == "pit" ? 1 : 0);
        EXPECT_TRUE(out.missing.empty()) << out.summary();
    }
}

// In volume 4 an enemy dealt with before the reached check-point is not built again, whichever
// way it died; its points are not on offer twice.
TEST_F(RollBoxTest, ADrownedOrFallenBoxIsNotRebuiltOnARetryFromACheckPoint) {
    for (const bool drowned : {true, false}) {
        SCOPED_TRACE(drowned ? "drowned" : "fell into a pit");
        host_.session().rememberedObjects.clear();
        // Level 46 is in volume 4, where dealt-with enemies are remembered across retries from a
        // check-point.
        writeLevel(46, kxtest::flatLevelXml(enemyEntry("rollBox1", 300, 440)));
        std::vector<bool> built;
        std::vector<int> maxScores;
        const RunOutcome out = play(
            replay(46, "300 -\n"), "obj RollBox rollBox1", 1, nullptr,
            [&](int frame, Level& level) {
                auto* box = enemyOf<RollBox>(level, "rollBox1");
                if (frame == 10 && box) {
                    drowned ? box->drown() : box->fallIntoPit();
                    // The check-point is set after the box has died, so the retry starts from it
                    // with the box already remembered.
                    level.session().checkPoint = 1;
                }
                // The ball's death ends the first attempt and starts the retry.
                if (frame == 20 && box) level.player->die();
            },
            [&](Level& level) {
                // This callback runs on each build of the level, so each vector gets one entry per
                // attempt. Two entries mean the first play and one retry.
                built.push_back(enemyOf<RollBox>(level, "rollBox1") != nullptr);
                maxScores.push_back(level.maxScore);
            });
        ASSERT_EQ(built.size(), 2u) << out.summary();
        EXPECT_TRUE(built[0]);
        EXPECT_FALSE(built[1]);
        EXPECT_EQ(maxScores[0], 200);
        // The maximum stays 200 on the retry even though the box is not built, so the points it
        // already paid remain on offer only once.
        EXPECT_EQ(maxScores[1], 200);
    }
}

TEST_F(RollBoxTest, TheThirtiethAndSixtiethKillsReportTheKillAchievements) {
    struct Case {
        int before;
        std::vector<int> reported;
    };
    // The total saturates at its ceiling (a saved or cloud total at the int limit must not wrap).
    const Case cases[] = {{8, {}},        {9, {50}},          {19, {50, 51}},
                          {29, {50, 52}}, {59, {50, 51, 52}}, {stored::kCounterCeiling, {}},
                          {INT_MAX, {}}};
    writeLevel(1, kxtest::flatLevelXml(enemyEntry("rollBox1", 300, 440)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        host_.achievements.clear();
        host_.session().totalEnemies = c.before;
        play(replay(1, "20 -\n"), "obj RollBox rollBox1", 0, nullptr, [&](int frame, Level& level) {
            if (frame == 5) enemyOf<RollBox>(level, "rollBox1")->crush();
        });
        std::vector<int> killAchievements;
        // Only ids 50 to 52 are compared, so any other achievement reported during the run does
        // not disturb a case.
        for (int a : host_.achievements) {
            if (a >= 50 && a <= 52) killAchievements.push_back(a);
        }
        EXPECT_EQ(killAchievements, c.reported);
        // min(before, ceiling - 1) + 1 means the ceiling and INT_MAX both stay at the ceiling,
        // with no wrap and no report. For example, 29 gives 30.
        EXPECT_EQ(host_.session().totalEnemies, std::min(c.before, stored::kCounterCeiling - 1) + 1);
    }
}

TEST_F(RollBoxTest, ItPushesHarderOnABelt) {
    writeLevel(1,
               kxtest::flatLevelXml(enemyEntry("rollBox1", 300, 440, "x1=\"100\" x2=\"900\" phase=\"-1\"")));
    // The conveyor speed of ground1 is set before each run; 0 means no belt.
    for (const float belt : {0.0f, 1.0f}) {
        float force = 0;
        play(
            replay(1, "30 -\n"), "obj RollBox rollBox1", 0,
            [belt](Level& level) { level.findBody("ground1")->m_conveyorSpeed = belt; },
            [&](int, Level& level) { force = enemyOf<RollBox>(level, "rollBox1")->pushForce; });
        // On a belt the push is 7.2 × 1.3 = 9.36.
        EXPECT_FLOAT_EQ(force, belt != 0.0f ? 9.36f : 7.2f);
    }
}

TEST_F(RollBoxTest, TheFactoriesCountTheLevelsMaximumOnEveryAttempt) {
    std::string entries;
    // Three boxes stand at 700 map units. The fourth, "early", stands at 300, before the
    // check-point.
    for (const char* n : {"rollBox1", "rollBox2", "rollBox3"}) entries += enemyEntry(n, 700, 440);
    entries += enemyEntry("early", 300, 440);
    writeLevel(1, kxtest::flatLevelXml(entries));
    std::vector<int> maxScores;
    std::vector<bool> earlyBuilt;
    // This is a single attempt that starts at check-point 1, so the build callback runs once.
    play(replay(1, "60 -\n", 0, 1),
         "obj RollBox rollBox1\nobj RollBox rollBox2\nobj RollBox rollBox3\nobj RollBox early", 0, nullptr,
         nullptr, [&](Level& level) {
             maxScores.push_back(level.maxScore);
             earlyBuilt.push_back(enemyOf<RollBox>(level, "early") != nullptr);
         });
    ASSERT_EQ(maxScores.size(), 1u);
    // All four boxes count at 200 each, making 800, even though "early" is not built.
    EXPECT_EQ(maxScores[0], 800);
    EXPECT_FALSE(earlyBuilt[0]);  // behind the reached check-point
}

}  // namespace
