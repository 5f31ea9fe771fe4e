// The scripts of the factory levels (31-45) where a replay does not show them: the lift's hum in
// level 34, the trolleys driven against each other in level 39, the laser wheel steered by its
// button in level 40, the chains of level 42 that break only on a run from the start (and the
// reset it asks for once both planks fell before the ball crossed) and its last two hammers that
// start only once the ball comes past the first, the roll boxes' achievement
// of level 35, the spheres of levels 43 and 44 lost past their lines, the boss hall of level 45
// lowered on very wide screens and its hammers, which crush the ball but never the boss. Each
// level is the real one from the bundle, played headless at 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/level/level.h"
#include "game/levels/level_helpers.h"
#include "game/objects/bosses/boss_box.h"
#include "game/objects/hammer.h"
#include "game/objects/laser_wheel.h"
#include "game/objects/live_object.h"
#include "game/objects/player.h"
#include "game/objects/trolley.h"
#include "physics/body.h"
#include "physics/joints/prismatic_joint.h"
#include "physics/world.h"
#include "tests/game/levels/bundle_level_fixture.h"

namespace {

class FactoryLevelsTest : public kxtest::BundleLevelTest {
protected:
    // Puts the ball at a map position (x right, y down from the top of the screen).
    static void placeBall(Level& level, float mapX, float mapY) {
        const float H = level.designHeight();
        level.playerBody()->SetTransform(rbVec2(mapX * 1.6f / 48, (H - mapY * 1.6f) / 48), 0);
    }
};

TEST_F(FactoryLevelsTest, Level34HumsWhileTheLiftMovesNearTheBallAndStopsAtItsTurns) {
    struct Case {
        const char* name;
        float ballX, ballY;  // map units
        bool heard;
    };
    const Case cases[] = {{"ball on the cliff top", 1300, 182, true},
                          {"ball at the start, far away", 81.25f, 362, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int framesOn = 0, framesOff = 0;
        size_t mostLoops = 0;
        bool onWhileSlow = false;
        const RunOutcome out = play(
            34, 0, 300, [&](Level& level) { placeBall(level, c.ballX, c.ballY); },
            [&](int, Level& level) {
                // The belt hums too; only the lift's loop counts here.
                const size_t lifts =
                    static_cast<size_t>(std::count_if(host_.loops.begin(), host_.loops.end(),
                                                      [](const auto& l) { return l.second == "lift_loop"; }));
                const bool on = lifts > 0;
                (on ? framesOn : framesOff) += 1;
                mostLoops = std::max(mostLoops, lifts);
                const float vy = level.findBody("plank1")->GetLinearVelocity().y;
                if (on && std::fabs(vy) <= 0.5f) onWhileSlow = true;
            });
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        const long starts = std::count(host_.effects.begin(), host_.effects.end(), "lift_loop");
        if (c.heard) {
            // The crank turns every 4.2 s: the hum starts, stops at a turn and starts again.
            EXPECT_GE(starts, 2);
            EXPECT_GT(framesOn, 0);
            EXPECT_GT(framesOff, 0);
        } else {
            EXPECT_EQ(starts, 0);
        }
        EXPECT_LE(mostLoops, 1u);
        EXPECT_FALSE(onWhileSlow);
    }
}

TEST_F(FactoryLevelsTest, Level39DrivesTheSecondTrolleyAgainstTheFirstEveryFrame) {
    int mismatches = 0, moving = 0;
    const RunOutcome out = play(39, 0, 400, nullptr, [&](int, Level& level) {
        Trolley* first = object<Trolley>(level, "plank1");
        Trolley* second = object<Trolley>(level, "plank2");
        ASSERT_TRUE(first && second && first->joint && second->joint);
        if (second->joint->m_motorSpeed != -first->joint->m_motorSpeed) ++mismatches;
        if (std::fabs(first->joint->m_motorSpeed) > 1) ++moving;
    });
    ASSERT_TRUE(out.refused.empty()) << out.refused;
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(moving, 100);
}

TEST_F(FactoryLevelsTest, Level40WindsItsLaserWheelUpWhileTheButtonIsHeldAndBackWhenLetGo) {
    // The button is held down by a push for 5 s, then let go for 5 s.
    std::vector<float> speeds;
    const RunOutcome out = play(40, 0, 600, nullptr, [&](int frame, Level& level) {
        if (frame < 300) level.findBody("button1")->ApplyForceToCenter(rbVec2(0, -200));
        LaserWheel* wheel = object<LaserWheel>(level, "wheel1");
        ASSERT_TRUE(wheel);
        speeds.push_back(wheel->motorSpeed);
    });
    ASSERT_TRUE(out.refused.empty()) << out.refused;
    ASSERT_EQ(speeds.size(), 600u);
    const float step = 0.5f / 60;
    // Held: from its start (-0.4) up at 0.5 per second, then it stays at 1.
    EXPECT_NEAR(speeds[0], -0.4f, 2 * step);
    EXPECT_NEAR(speeds[299], 1.0f, step);
    const float highest = *std::max_element(speeds.begin(), speeds.end());
    EXPECT_LE(highest, 1.0f + step);
    for (int f = 30; f < 150; ++f) EXPECT_NEAR(speeds[f + 1] - speeds[f], step, 1e-4f) << "frame " << f;
    // Let go: down at the same rate, to -0.75 and no lower.
    EXPECT_LT(speeds[400], speeds[320]);
    EXPECT_NEAR(speeds[599], -0.75f, step);
    EXPECT_GE(*std::min_element(speeds.begin(), speeds.end()), -0.75f - step);
}

TEST_F(FactoryLevelsTest, Level40KeepsABeamUpOutOfItsTrenchUntilTheButtonWindsTheWheelRound) {
    // The trench is 118 map units wide and its walls rise 150 over the wheel's axle: a beam
    // within 21.5 degrees of upright leaves it and stands across every jump over it.
    const float escapes = std::atan(59.0f / 150.0f);
    const auto offUpright = [](float angle) {
        const float quarter = 1.5707964f;
        const float a = std::fmod(std::fabs(angle), quarter);
        return std::min(a, quarter - a);
    };
    std::vector<float> angles;
    const RunOutcome out = play(40, 0, 900, nullptr, [&](int frame, Level& level) {
        if (frame >= 300 && frame < 600) level.findBody("button1")->ApplyForceToCenter(rbVec2(0, -200));
        angles.push_back(level.findBody("wheel1")->GetAngle());
    });
    ASSERT_TRUE(out.refused.empty()) << out.refused;
    ASSERT_EQ(angles.size(), 900u);
    // Let go (the first 5 s, and again once it has wound back), a beam is always up.
    for (int f = 0; f < 300; ++f) EXPECT_LT(offUpright(angles[f]), escapes - 0.05f) << "frame " << f;
    for (int f = 840; f < 900; ++f) EXPECT_LT(offUpright(angles[f]), escapes - 0.05f) << "frame " << f;
    // Held for 5 s, it comes to rest with every beam on the trench's walls.
    for (int f = 540; f < 600; ++f) EXPECT_GT(offUpright(angles[f]), escapes + 0.1f) << "frame " << f;
}

TEST_F(FactoryLevelsTest, Level42BreaksItsChainsOnlyOnARunFromTheStart) {
    struct Case {
        const char* name;
        int checkPoint;
        bool breaks;
    };
    const Case cases[] = {{"from the start", 0, true}, {"from check-point 1", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int jointsAtStart = -1, jointsBefore = -1, jointsAfter = -1;
        const RunOutcome out = play(
            42, c.checkPoint, 200,
            [&](Level& level) {
                // Just past the first chain's mark (-848 map units), left of the plank.
                if (c.checkPoint == 0) placeBall(level, -845, 360);
                jointsAtStart = level.world->GetJointCount();
            },
            [&](int frame, Level& level) {
                if (frame == 100) jointsBefore = level.world->GetJointCount();
                if (frame == 112) jointsAfter = level.world->GetJointCount();
            });
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        const long broke = std::count(host_.effects.begin(), host_.effects.end(), "chain_broke");
        // 1.75 s after the ball passed the mark the first chain goes, once; the second stays.
        EXPECT_EQ(jointsBefore, jointsAtStart);
        EXPECT_EQ(jointsAfter, jointsAtStart - (c.breaks ? 1 : 0));
        EXPECT_EQ(broke, c.breaks ? 1 : 0);
        EXPECT_EQ(std::count(host_.achievements.begin(), host_.achievements.end(), 33), 0);
    }
}

// Both of level 42's planks fallen with the ball still on the near bank leave no way over the pit:
// the level asks for a reset then, and not while the ball is over on the far bank.
TEST_F(FactoryLevelsTest, Level42SuggestsAResetOnceBothPlanksFellBeforeTheBallCrossed) {
    struct Case {
        const char* name;
        // Map units: where the ball waits while the chains break; across, it waits short of the
        // check-point, whose taking would stop the chains.
        float waitX;
        bool reset;
    };
    const Case cases[] = {{"on the near bank", -1000, true}, {"across on the far bank", -280, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int chainsBroken = 0;
        play(
            42, 0, 180, [&](Level& level) { placeBall(level, -460, 360); },
            [&](int frame, Level& level) {
                // Past both chains' marks on the second plank, then off to wait.
                if (frame == 2) placeBall(level, c.waitX, 360);
                chainsBroken =
                    static_cast<int>(std::count(host_.effects.begin(), host_.effects.end(), "chain_broke"));
            });
        EXPECT_EQ(chainsBroken, 2);
        EXPECT_EQ(std::count(host_.effects.begin(), host_.effects.end(), "need_reset"), c.reset ? 1 : 0);
    }
}

// Level 42's last two hammers stand until the ball comes past the first one, on a run from the
// start and from the check-point alike: their beat starts from the ball's coming, so that a ball
// that goes straight on always meets the step still shut.
TEST_F(FactoryLevelsTest, Level42StartsItsLastHammersOnlyOnceTheBallComesPastTheFirst) {
    for (int checkPoint : {0, 1}) {
        SCOPED_TRACE("check-point " + std::to_string(checkPoint));
        bool standWhileAway = true, goOnceCome = false;
        float stepAtRest = 0, stepLater = 0;
        const RunOutcome out = play(
            42, checkPoint, 240,
            // Past the flag, short of the first hammer.
            [&](Level& level) { placeBall(level, -160, 360); },
            [&](int frame, Level& level) {
                const rbBody* step = level.findBody("hammer3");
                const rbBody* last = level.findBody("hammer4");
                ASSERT_TRUE(step && last);
                const bool standing = step->GetType() == rb_staticBody && last->GetType() == rb_staticBody;
                if (frame < 120) standWhileAway = standWhileAway && standing;
                if (frame == 119) {
                    stepAtRest = step->GetPosition().y;
                    // Past the first hammer, short of the gap before the step.
                    placeBall(level, 20, 360);
                }
                if (frame == 239) {
                    goOnceCome = step->GetType() == rb_dynamicBody && last->GetType() == rb_dynamicBody;
                    stepLater = step->GetPosition().y;
                }
            });
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        EXPECT_TRUE(standWhileAway);
        EXPECT_TRUE(goOnceCome);
        // The step's hammer has risen off its step (0.8 m/s for 2 s).
        EXPECT_GT(stepLater, stepAtRest + 1.0f);
    }
}

TEST_F(FactoryLevelsTest, Level35ReportsBothRollBoxesGoneOnlyOnARunFromTheStart) {
    for (int checkPoint : {0, 1}) {
        SCOPED_TRACE("check-point " + std::to_string(checkPoint));
        const RunOutcome out = play(35, checkPoint, 30, nullptr, [&](int frame, Level& level) {
            if (frame != 5 && frame != 10) return;
            if (auto* box = object<LiveObject>(level, frame == 5 ? "roll1" : "roll2")) box->die();
        });
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        EXPECT_EQ(std::count(host_.achievements.begin(), host_.achievements.end(), 29),
                  checkPoint == 0 ? 1 : 0);
    }
}

// A sphere lost for good: level 43's rolled on so near the turret's beam that the ball cannot get
// behind it; level 44's gone over the steel block to the left, or likewise out of reach to the right
// of the second turret. The lines are the level files' places.
TEST_F(FactoryLevelsTest, Levels43And44SuggestAResetOnceTheSphereIsPastALine) {
    struct Case {
        int level;
        const char* line;
        float dx;  // map units off the line
        bool reset;
    };
    const Case cases[] = {
        {43, "sphereLost", 5, true},      {43, "sphereLost", -5, false},
        {44, "sphereLostLeft", -5, true}, {44, "sphereLostLeft", 5, false},
        {44, "sphereLostRight", 5, true}, {44, "sphereLostRight", -5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " " + c.line + " " + std::to_string(c.dx));
        play(
            c.level, 0, 3,
            [&](Level& level) {
                const float x = namedPlace(level, c.line).x / 1.6f + c.dx;
                level.findBody("sphere1")->SetTransform(
                    rbVec2(x * 1.6f / 48, level.playerBody()->GetPosition().y + 3), 0);
            },
            nullptr);
        EXPECT_EQ(std::count(host_.effects.begin(), host_.effects.end(), "need_reset"), c.reset ? 1 : 0);
    }
}

TEST_F(FactoryLevelsTest, Level45LowersItsHallOnlyOnScreensWiderThanSixteenByNine) {
    struct Case {
        const char* name;
        float height;   // of a 1024-point-wide screen
        float lowered;  // in screen heights
    };
    const Case cases[] = {{"4:3", 768, 0}, {"16:9", 576, 0}, {"19.5:9", 1024 * 9 / 19.5f, 0.0449f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen(1024, c.height);
        // The camera placed the hall when the level was built; placing it again without the
        // level's own step shows how far the level lowered it.
        float lowered = -1, H = 0;
        play(
            45, 0, 1,
            [&](Level& level) {
                H = level.designHeight();
                const float y = level.getPositionY();
                level.updateCamera(0);
                lowered = (level.getPositionY() - y) / H;
            },
            nullptr);
        EXPECT_FLOAT_EQ(H, c.height);
        EXPECT_NEAR(lowered, c.lowered, 1e-4f);
    }
}

// The boss may be hurt only as its fight allows: a hammer dropped on it stops on the guard it
// carries, while the ball under a hammer is crushed.
TEST_F(FactoryLevelsTest, Level45HammersCrushTheBallButNeverTheBoss) {
    bool bossAlive = false, ballAlive = true;
    float bossHealth = 0;
    const RunOutcome out = play(
        45, 0, 110,
        [&](Level& level) {
            // The boss stands still through its intro under hammers 4 and 5; the ball waits under
            // hammer 0.
            for (const char* name : {"hammer0", "hammer4", "hammer5"}) {
                Hammer* hammer = object<Hammer>(level, name);
                ASSERT_NE(hammer, nullptr) << name;
                hammer->drop();
            }
        },
        [&](int, Level& level) {
            if (auto* boss = dynamic_cast<BossBox*>(level.boss)) {
                bossAlive = boss->alive;
                bossHealth = boss->health;
            }
            if (level.player) ballAlive = level.player->alive;
        });
    ASSERT_TRUE(out.refused.empty()) << out.refused;
    EXPECT_TRUE(bossAlive);
    EXPECT_EQ(bossHealth, 60.0f);
    EXPECT_FALSE(ballAlive);
    EXPECT_FALSE(out.won);
}

}  // namespace
