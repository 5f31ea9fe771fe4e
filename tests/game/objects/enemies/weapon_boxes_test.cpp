// The boxes with weapons in fixture arenas: the alien box's volley (0.75 s of watching, 1.5 s of
// charge, rays left and right that kill the ball as a laser does), its death after two missed
// volleys and the ball electrocuted by touching it; the bomb's damage by distance, the chain of
// bombs, the fuse lit by a clash or by a body that sets bombs off; the boom box's swelling,
// burst and thorns, which hurt the ball, kill other boxes and are cleared after 2.4 s; and the
// deaths every kind shares.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/objects/alien_box.h"
#include "game/objects/bomb_box.h"
#include "game/objects/boom_box.h"
#include "game/objects/player.h"
#include "game/objects/roll_box.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/world.h"
#include "tests/game/objects/enemies/enemy_arena.h"

namespace {

using kxtest::arenaXml;
using kxtest::enemyEntry;
using kxtest::mapXAhead;

class WeaponBoxesTest : public kxtest::EnemyArena {};

// Holds the ball still in the air, `metres` above its start.
void hangBall(Level& level, float metres) {
    rbBody* ball = level.player->body;
    // A static body stays where it is put and is not moved by gravity.
    ball->SetType(rb_staticBody);
    ball->SetTransform(ball->GetPosition() + rbVec2(0, metres), 0);
    // The display node is moved with the body at once, so it matches the new position.
    Level::syncNodeWithBody(level.player->node, ball);
}

TEST_F(WeaponBoxesTest, TheAlienBoxWatchesChargesAndKillsTheBallWithItsRay) {
    writeLevel(46, arenaXml(46, enemyEntry("alien1", mapXAhead(6), 440, "phase=\"-1\"")));
    int startFrame = -1, fireFrame = -1;
    float ballX = 0;
    gx::GxPoint leftEnd, rightEnd;
    bool splashShown = false;
    const RunOutcome out =
        play(replay(46, "200 -\n"), "obj AlienBox alien1", 0, nullptr, [&](int frame, Level& level) {
            auto* alien = enemyOf<AlienBox>(level, "alien1");
            // This is the first frame of firing: the box faces 0, and its 1.5 s charge has already
            // lost this frame's 1/60 s.
            if (startFrame < 0 && alien->firing) {
                startFrame = frame;
                EXPECT_EQ(alien->direction, 0);
                EXPECT_NEAR(alien->chargeTimer, 1.5f - 1.0f / 60,
                            1e-5f);  // the charge counts from this frame
            }
            // The volley goes off when shots reaches 1. Both ray ends and the splash are read on
            // that frame, by which time the ball is already dead.
            if (fireFrame < 0 && alien->shots == 1) {
                fireFrame = frame;
                leftEnd = alien->rayEnd[0];
                rightEnd = alien->rayEnd[1];
                splashShown = alien->splash[0]->isVisible();
                EXPECT_FALSE(level.player->alive);
            }
            // This is updated only while the ball lives, so it holds the ball's last place before
            // the ray.
            if (level.player->alive) ballX = level.player->node->getPosition().x;
        });
    // 0.75 s of watching is 45 frames, so firing starts near frame 44, and the 1.5 s charge adds
    // 90 frames.
    EXPECT_NEAR(startFrame, 44, 1);
    EXPECT_NEAR(fireFrame - startFrame, 90, 1);
    EXPECT_NEAR(leftEnd.x, ballX + 24, 4);  // the ball's right side
    EXPECT_NEAR(rightEnd.x, 1760, 1);       // the right wall
    EXPECT_TRUE(splashShown);
    EXPECT_EQ(count("alien_ray"), 1);
    EXPECT_EQ(count("pl_laser"), 1);
    // A death by the alien's ray counts both as an alien ray death and as a laser death.
    EXPECT_EQ(host_.session().alienRayDeathCount, 1);
    EXPECT_EQ(host_.session().laserDeathCount, 1);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

// The ball hangs above the rays: both volleys miss, and the box dies after the second.
TEST_F(WeaponBoxesTest, TheAlienBoxDiesByItselfAfterItsSecondMissedVolley) {
    writeLevel(46, arenaXml(46, enemyEntry("alien1", mapXAhead(6), 440, "phase=\"-1\"")));
    int deathFrame = -1;
    bool electricGone = false;
    const RunOutcome out = play(
        replay(46, "400 -\n"), "obj AlienBox alien1", 0, [](Level& level) { hangBall(level, 3); },
        [&](int frame, Level& level) {
            auto* alien = enemyOf<AlienBox>(level, "alien1");
            if (deathFrame < 0 && !alien->alive) {
                deathFrame = frame;
                EXPECT_EQ(alien->shots, 2);
                // When the box dies, the child with tag 33 must be gone from its node.
                electricGone = alien->node->getChildByTag(33) == nullptr;
                EXPECT_TRUE(Level::isAnimationRunning(alien->node, "alien_die"));
            }
        });
    // Two cycles of 45 + 90 + 12 frames make 294 frames, with 4 frames of leeway.
    EXPECT_NEAR(deathFrame, 2 * (45 + 90 + 12), 4);
    EXPECT_TRUE(electricGone);
    EXPECT_EQ(out.kills, 1);
    EXPECT_EQ(out.score, 400);
    EXPECT_EQ(out.health, 30.0f);
    EXPECT_EQ(count("alien_ray"), 2);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST_F(WeaponBoxesTest, TouchingTheAlienBoxElectrocutesTheBallAndLeavesTheBoxUnhurt) {
    writeLevel(46, arenaXml(46, enemyEntry("alien1", mapXAhead(3), 440)));
    float alienHealth = 0;
    bool alienAlive = false;
    bool rayPlayed = false;
    // This starts non-zero, so a run that never records a sound id fails the check.
    unsigned raySoundAfter = 1;
    const RunOutcome out =
        play(replay(46, "120 R\n"), "obj AlienBox alien1", 0, nullptr, [&](int, Level& level) {
            auto* alien = enemyOf<AlienBox>(level, "alien1");
            // This notes whether a volley sound was ever playing, whatever the last frame shows.
            rayPlayed = rayPlayed || alien->raySoundId != 0;
            raySoundAfter = alien->raySoundId;
            alienHealth = alien->health;
            alienAlive = alien->alive;
        });
    EXPECT_EQ(out.health, 0.0f);
    // The touch reports achievement 67 and plays one laser sound.
    EXPECT_EQ(countAchievement(67), 1);
    EXPECT_EQ(count("pl_laser"), 1);
    EXPECT_EQ(count("pl_damage"), 0);  // the ball's own clash reaction is skipped
    EXPECT_TRUE(alienAlive);
    EXPECT_EQ(alienHealth, 10.0f);
    EXPECT_EQ(out.kills, 0);
    EXPECT_EQ(raySoundAfter, 0u);  // a volley under way is ended and its sound stopped
    // A volley sound heard at any time must match exactly one alien_ray effect, and no sound heard
    // means none was played.
    EXPECT_EQ(rayPlayed, count("alien_ray") == 1);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

// The blast is measured from the last sight test's distance.
TEST_F(WeaponBoxesTest, ABombHurtsTheBallByItsDistance) {
    struct Case {
        float distance;
        bool ballDeadBefore;
        float health;
        bool achievement35;
    };
    // Each distance falls in one band of the damage computed below: under 3 m takes 30 and kills
    // the 30-health ball (with achievement 35), under 4 m takes 20, under 5 m takes 10, and 5 m or
    // more takes nothing. For example, 4.99 m leaves 20 health.
    const Case cases[] = {
        {2.9f, false, 0, true},
        {3.5f, false, 10, false},
        {4.99f, false, 20, false},
        {5.0f, false, 30, false},
        // A ball already dead is not killed by the bomb again.
        {6.0f, true, 0, false},
        {2.0f, true, 0, false},
    };
    writeLevel(31, kxtest::flatLevelXml(enemyEntry("bomb1", mapXAhead(20), 440)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        host_.achievements.clear();
        float bombDamage = -1, health = -1;
        play(replay(31, "20 -\n"), "obj BombBox bomb1", 0, nullptr, [&](int frame, Level& level) {
            auto* bomb = enemyOf<BombBox>(level, "bomb1");
            // In the dead-ball cases the ball dies at frame 3, before the blast.
            if (frame == 3 && c.ballDeadBefore) level.player->die();
            if (frame == 5) {
                // The blast distance is set by hand through the sight distance, and then the bomb
                // is made to explode at once.
                bomb->sightDistance = c.distance;
                bomb->explode();
                bombDamage = level.bombDamage;
                health = level.player->health;
                EXPECT_FALSE(bomb->alive);
            }
        });
        // This is the band rule the bomb must follow. For example, 3.5 m is not under 3 but is
        // under 4, so it takes 20. For an already dead ball the band value is still recorded (30
        // at 2 m, 0 at 6 m), while its health stays 0 and no achievement is given.
        const float damage = c.distance < 3 ? 30 : c.distance < 4 ? 20 : c.distance < 5 ? 10 : 0;
        EXPECT_EQ(bombDamage, damage);
        EXPECT_EQ(health, c.health);
        EXPECT_EQ(countAchievement(35), c.achievement35 ? 1 : 0);
    }
}

TEST_F(WeaponBoxesTest, ABombSetsOffTheBombsWithinFiveMetresOneAfterAnother) {
    std::string bombs;
    // The bombs stand at 12, 16 and 20 m ahead, 4 m apart, so each is within 5 m of the next.
    for (int i = 0; i < 3; ++i)
        bombs += enemyEntry("bomb" + std::to_string(i + 1), mapXAhead(12.0f + 4.0f * i), 440);
    writeLevel(31, kxtest::flatLevelXml(bombs));
    std::vector<int> deaths(3, -1);
    const RunOutcome out =
        play(replay(31, "200 -\n"), "obj BombBox bomb1\nobj BombBox bomb2\nobj BombBox bomb3", 0, nullptr,
             [&](int frame, Level& level) {
                 for (int i = 0; i < 3; ++i) {
                     auto* bomb = enemyOf<BombBox>(level, "bomb" + std::to_string(i + 1));
                     // Only the nearest bomb is lit by hand, at frame 5.
                     if (frame == 5 && i == 0) bomb->light();
                     if (!bomb->alive && deaths[i] < 0) deaths[i] = frame;
                 }
             });
    // The lit bomb goes off 120 frames (its 2 s fuse) later, and each next bomb goes off 9 frames
    // after the one before.
    EXPECT_NEAR(deaths[0], 5 + 120, 1);
    EXPECT_NEAR(deaths[1] - deaths[0], 9, 1);
    EXPECT_NEAR(deaths[2] - deaths[1], 9, 1);
    EXPECT_EQ(out.kills, 3);
    // Three kills at 400 points each.
    EXPECT_EQ(out.score, 1200);
    EXPECT_EQ(count("boom"), 3);
    EXPECT_GE(count("flashlight_blink"), 4);
    EXPECT_EQ(out.health, 30.0f);  // 12 m away
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST_F(WeaponBoxesTest, ABeatenBombLightsItsFuseAndIgnoresASecondClash) {
    writeLevel(31, kxtest::flatLevelXml(enemyEntry("bomb1", mapXAhead(20), 440)));
    std::vector<float> healths;
    float fuse = 0;
    int deathFrame = -1;
    const RunOutcome out =
        play(replay(31, "200 -\n"), "obj BombBox bomb1", 0, nullptr, [&](int frame, Level& level) {
            auto* bomb = enemyOf<BombBox>(level, "bomb1");
            // The bomb loses clashes at frames 5 and 30, and neither lowers its 10 health. The
            // first lights a 2 s fuse. The second leaves the fuse alone, so the blast still comes
            // about 121 frames after frame 5.
            if (frame == 5 || frame == 30) {
                bomb->hurtByEnemy();
                healths.push_back(bomb->health);
            }
            if (frame == 5) fuse = bomb->fuseTimer;
            if (deathFrame < 0 && !bomb->alive) deathFrame = frame;
        });
    EXPECT_EQ(healths, (std::vector<float>{10, 10}));
    EXPECT_FLOAT_EQ(fuse, 2.0f);
    EXPECT_NEAR(deathFrame, 5 + 121, 1);
    EXPECT_EQ(out.kills, 1);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST_F(WeaponBoxesTest, ABodyThatSetsOffBombsLightsOneByTouchAndIsBlownAway) {
    writeLevel(31, kxtest::flatLevelXml(enemyEntry("bomb1", mapXAhead(20), 440) +
                                        enemyEntry("sphere1", mapXAhead(20) + 38.5f, 440, "", 38)));
    float pushed = 0;
    bool armedEarly = false;
    play(
        replay(31, "200 -\n"), "obj BombBox bomb1\nb sphere1", 0,
        [](Level& level) { level.findBody("sphere1")->m_detonatesBombs = true; },
        [&](int frame, Level& level) {
            auto* bomb = enemyOf<BombBox>(level, "bomb1");
            // By frame 20, the sphere's touch must have armed the bomb.
            if (frame == 20) armedEarly = bomb->armed;
            // This is read on the first frame the bomb is found dead: the sphere must be moving
            // right faster than 1 m/s.
            if (!bomb->alive && pushed == 0) pushed = level.findBody("sphere1")->GetLinearVelocity().x;
        });
    EXPECT_TRUE(armedEarly);
    EXPECT_GT(pushed, 1.0f);
}

// Volume 5: the boom box swells while it sees the ball at its height and bursts 2 s after it
// first saw it; the thorns fly, fade and are gone 2.4 s later, and the box's body stays as a
// static sensor.
TEST_F(WeaponBoxesTest, TheBoomBoxSwellsBurstsAndClearsItsThorns) {
    writeLevel(61, arenaXml(61, enemyEntry("boom1", mapXAhead(9), 440)));
    int burstFrame = -1, clearedFrame = -1;
    size_t thornsAtBurst = 0;
    float scaleAt15 = 0;
    bool staticSensor = false;
    const RunOutcome out = play(
        replay(61, "300 -\n"), "obj BoomBox boom1", 0,
        [](Level& level) { level.player->body->SetAngularVelocity(0); },
        [&](int frame, Level& level) {
            auto* boom = enemyOf<BoomBox>(level, "boom1");
            // The scale is read on the first frame the anger time reaches 1.5 s, and it must be
            // 1.1 then.
            if (boom->alive && boom->angerTime >= 1.5f && scaleAt15 == 0) scaleAt15 = boom->node->getScale();
            if (burstFrame < 0 && !boom->alive) {
                burstFrame = frame;
                thornsAtBurst = boom->thorns.size();
            }
            // Two frames after the burst, the body must still exist as a static sensor.
            if (burstFrame >= 0 && frame == burstFrame + 2) {
                staticSensor = boom->body && boom->body->GetType() == rb_staticBody &&
                               boom->body->GetFixtureList()->IsSensor();
            }
            // This records the first frame after the burst with no thorns left, which should be
            // 144 frames (2.4 s) on.
            if (burstFrame >= 0 && clearedFrame < 0 && boom->thorns.empty()) clearedFrame = frame;
        });
    // The burst comes about 121 frames in, 2 s after the box first sees the ball.
    EXPECT_NEAR(burstFrame, 121, 2);
    EXPECT_NEAR(scaleAt15, 1.1f, 0.0012f);
    EXPECT_EQ(thornsAtBurst, 13u);
    EXPECT_TRUE(staticSensor);
    EXPECT_NEAR(clearedFrame - burstFrame, 144, 1);
    EXPECT_EQ(count("boom_angry"), 1);
    EXPECT_EQ(count("boom_boom"), 1);
    EXPECT_EQ(out.kills, 1);
    EXPECT_EQ(out.score, 400);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST_F(WeaponBoxesTest, TheThornsHurtTheBallAndKillOtherBoxes) {
    // The boom box stands 2.5 m ahead and a rolling box 2 m beyond it.
    writeLevel(61, arenaXml(61, enemyEntry("boom1", mapXAhead(2.5f), 440) +
                                    enemyEntry("rollBox1", mapXAhead(4.5f), 440)));
    bool rollBoxDied = false;
    const RunOutcome out = play(
        replay(61, "300 -\n"), "obj BoomBox boom1\nobj RollBox rollBox1", 0,
        [](Level& level) { level.player->body->SetAngularVelocity(0); },
        [&](int, Level& level) { rollBoxDied = rollBoxDied || !enemyOf<RollBox>(level, "rollBox1")->alive; });
    EXPECT_TRUE(rollBoxDied);
    EXPECT_LT(out.health, 30.0f);
    EXPECT_GE(count("pl_damage"), 1);
    // Both the boom box and the rolling box count as kills.
    EXPECT_EQ(out.kills, 2);
}

TEST_F(WeaponBoxesTest, NoClashWithTheBoomBoxIsWon) {
    for (const bool ballWins : {false, true}) {
        SCOPED_TRACE(ballWins ? "ball wins" : "box wins");
        writeLevel(61, arenaXml(61, enemyEntry("boom1", mapXAhead(8), 440)));
        float ballHealth = -1, boxHealth = -1;
        play(replay(61, "10 -\n"), "obj BoomBox boom1", 0, nullptr, [&](int frame, Level& level) {
            auto* boom = enemyOf<BoomBox>(level, "boom1");
            if (frame != 5) return;
            // Whichever way the clash goes, followed by crush, the ball must end with no health
            // and the box with its full 30.
            ballWins ? boom->hurtByEnemy() : boom->bounceOffEnemy();
            boom->crush();
            ballHealth = level.player->health;
            boxHealth = boom->health;
        });
        EXPECT_EQ(ballHealth, 0.0f);
        EXPECT_EQ(boxHealth, 30.0f);
    }
}

// Killed inside the level's walk over a deadly body's contacts: its body turns static (which
// frees its contacts) only in its own update, and its thorns still fly.
TEST_F(WeaponBoxesTest, ABoomBoxKilledBySpikesKeepsItsBodyAndThrowsItsThorns) {
    // A thin deadly strip lies under the box, whose fall onto it kills the box.
    writeLevel(61, arenaXml(61, enemyEntry("boom1", 800, 440) + kxtest::boxEntry("spikes", 780, 458, 40, 4)));
    size_t thorns = 0;
    bool staticSensor = false;
    int deathFrame = -1;
    const RunOutcome out = play(
        replay(61, "60 -\n"), "b spikes\nobj BoomBox boom1", 0,
        [](Level& level) { level.findBody("spikes")->m_deadly = true; },
        [&](int frame, Level& level) {
            auto* boom = enemyOf<BoomBox>(level, "boom1");
            if (deathFrame < 0 && !boom->alive) {
                deathFrame = frame;
                thorns = boom->thorns.size();
            }
            // One frame after the death, the body must be a static sensor, a change the box makes
            // in its own update.
            if (deathFrame >= 0 && frame == deathFrame + 1) {
                staticSensor = boom->body && boom->body->GetType() == rb_staticBody &&
                               boom->body->GetFixtureList()->IsSensor();
            }
        });
    EXPECT_GE(deathFrame, 0);
    EXPECT_EQ(thorns, 13u);
    EXPECT_TRUE(staticSensor);
    EXPECT_EQ(out.kills, 1);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

// The blast goes off inside the ball's walk over its contacts; the bomb's body leaves after it.
TEST_F(WeaponBoxesTest, AnArmedBombThatBeatsTheBallExplodesAtOnce) {
    writeLevel(31, kxtest::flatLevelXml(enemyEntry("bomb1", mapXAhead(4), 440)));
    int litFrame = -1, deathFrame = -1;
    const RunOutcome out =
        play(replay(31, "120 R\n"), "obj BombBox bomb1", 0, nullptr, [&](int frame, Level& level) {
            auto* bomb = enemyOf<BombBox>(level, "bomb1");
            // The bomb is lit by hand at frame 1 unless sight has already lit it, and the ball
            // then rolls right into it.
            if (frame == 1) bomb->light();
            if (litFrame < 0 && bomb->armed) litFrame = frame;
            if (deathFrame < 0 && !bomb->alive) {
                deathFrame = frame;
                // On the blast frame the bomb's body is already gone and the blast's damage is
                // recorded.
                EXPECT_EQ(bomb->body, nullptr);
                EXPECT_GT(level.bombDamage, 0.0f);
            }
        });
    EXPECT_LE(litFrame, 1);  // lit by sight or by hand
    EXPECT_GT(deathFrame, 1);
    EXPECT_LT(deathFrame, 1 + 120);  // before its fuse is out
    EXPECT_LT(out.health, 30.0f);
    EXPECT_EQ(count("boom"), 1);
}

// Far from the ball, so that no box sees it.
TEST_F(WeaponBoxesTest, EveryKindDrownsFallsAndIsCutAsAnEnemy) {
    struct Death {
        const char* what;
        std::function<void(LiveObject&)> kill;
    };
    const Death deaths[] = {
        {"drown", [](LiveObject& o) { o.drown(); }},
        {"pit", [](LiveObject& o) { o.fallIntoPit(); }},
        {"blade", [](LiveObject& o) { o.cutByBlade(); }},
    };
    // A rolling box is worth 200 points and each other kind 400.
    const std::pair<const char*, int> kinds[] = {{"RollBox", 200},  {"TaranBox", 400}, {"NinjaBox", 400},
                                                 {"AlienBox", 400}, {"BombBox", 400},  {"BoomBox", 400}};
    writeLevel(1, kxtest::flatLevelXml(enemyEntry("box1", 900, 440)));
    for (const auto& [kind, points] : kinds) {
        for (const Death& d : deaths) {
            SCOPED_TRACE(std::string(kind) + " " + d.what);
            // Remembered objects are cleared for each run, so the count below belongs to this run
            // alone.
            host_.session().rememberedObjects.clear();
            bool alive = true;
            const RunOutcome out = play(replay(1, "20 -\n"), std::string("obj ") + kind + " box1", 0, nullptr,
                                        [&](int frame, Level& level) {
                                            // Every kind is read through the shared Enemy type,
                                            // and the death is dealt on frame 5.
                                            auto* box = enemyOf<Enemy>(level, "box1");
                                            if (frame == 5) d.kill(*box);
                                            alive = box->alive;
                                        });
            EXPECT_FALSE(alive);
            EXPECT_EQ(out.kills, 1);
            EXPECT_EQ(out.score, points);
            // Each dead box is remembered once, by its name.
            EXPECT_EQ(host_.session().rememberedObjects.count("box1"), 1u);
            EXPECT_TRUE(out.missing.empty()) << out.summary();
        }
    }
}

}  // namespace
