// Lasers in fixture levels played by replays: a turret's beam kills the ball rolling into it
// unless its switch is pressed, and sweeps between its limits with a pause at each end; a laser
// wheel's turning beams kill; a laser line kills across its body until a turner switches it off.
#include "game/objects/laser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/render/draw_primitives.h"
#include "engine/scene/render/gl_matrix.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/shader_cache.h"
#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/objects/laser_line.h"
#include "game/objects/laser_turner.h"
#include "game/objects/laser_wheel.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "tests/game/objects/machinery/machinery_fixture.h"
#include "tests/game/services/artefact.h"

namespace {

using kxtest::TestSwitch;

// Adds no members: each test writes a fixture level, plays it with a replay and a recipe of
// objects, and checks what the objects did.
class LaserTest : public kxtest::MachineryTest {};

// A turret whose origin stands 352 points up at x = 640, beam pointing down by default.
std::string turretLevel(const std::string& attributes) {
    // The box sits at map (400, 260). At 1.6 points per map unit that is x = 640 and y = 768 - 416
    // = 352 points. `attributes` carries the limits, speed and direction under test.
    return kxtest::flatLevelXml(kxtest::boxEntry("laser1", 400, 260, 30, 20, 0, attributes) + "<joints/>");
}

TEST_F(LaserTest, AStillBeamKillsTheBallRollingIntoItUnlessItsSwitchIsPressed) {
    for (bool pressed : {false, true}) {
        SCOPED_TRACE(pressed);
        // The fixture lives across both passes, so effects, loops and the death count are reset
        // before each one.
        host_.effects.clear();
        host_.loops.clear();
        host_.session().laserDeathCount = 0;
        // Equal limits of 0 keep the beam straight down. The recipe hands the switch "sw" to the
        // laser.
        writeLevel(31, turretLevel("limitA=\"0\" limitB=\"0\" speed=\"1\" direct=\"1\""));
        float deathX = -1, angle = 0;
        bool beamDown = false, splashSeen = false, loopNear = false;
        const RunOutcome out = play(
            replay(31, "400 R\n"), "obj TestSwitch sw\nobj Laser laser1 sw", 0, nullptr,
            [&](int frame, Level& level) {
                // Runs on every frame and keeps the last angle. It also records whether the splash
                // or the laser loop ever showed, and where the ball lay when first found dead.
                auto* laser = object<Laser>(level, "laser1");
                ASSERT_TRUE(laser);
                angle = laser->angle;
                // Checked at frame 5 only. Both ends are measured from the turret, so the ground
                // top at 32 points lies 352 - 32 = 320 below it.
                if (frame == 5) {
                    // The beam runs from 72 points below the turret to the ground, 320 points down.
                    beamDown = std::fabs(laser->beamStart.y + 72) < 0.01f &&
                               std::fabs(laser->beamEnd.x) < 0.5f && std::fabs(laser->beamEnd.y + 320) < 1.0f;
                }
                splashSeen = splashSeen || laser->splash->isVisible();
                loopNear = loopNear || loopPlaying("laser");
                // Only the first frame with the ball dead sets deathX, so later frames cannot move
                // it.
                if (!level.player->alive && deathX < 0) deathX = level.player->node->getPosition().x;
            },
            [&](Level& level) { object<TestSwitch>(level, "sw")->press(pressed); });
        EXPECT_TRUE(out.missing.empty()) << out.summary();
        EXPECT_EQ(angle, -90.0f);  // equal limits: it never moves
        // Unpressed, the ball dies within 12 of 616 points, left of the beam at 640. It dies once,
        // with a single pl_laser effect.
        if (!pressed) {
            EXPECT_TRUE(out.lost) << out.summary();
            EXPECT_NEAR(deathX, 640 - 24, 12);
            EXPECT_EQ(host_.session().laserDeathCount, 1);
            EXPECT_EQ(effectCount("pl_laser"), 1);
            EXPECT_TRUE(beamDown);
            EXPECT_TRUE(splashSeen);
            EXPECT_TRUE(loopNear);
        } else {
            EXPECT_TRUE(out.won) << out.summary();
            EXPECT_FALSE(splashSeen);
            EXPECT_FALSE(loopNear);
        }
    }
}

TEST_F(LaserTest, ASweepingBeamOvershootsByAtMostOneStepAndPausesASecondAtEachEnd) {
    struct Case {
        const char* attributes;
        float start, low, high;
    };
    // Limits are measured clockwise from straight down: 45 and -45 are -135 and -45 degrees.
    const Case cases[] = {
        {"limitA=\"-45\" limitB=\"45\" phase=\"0\" speed=\"1\" direct=\"-1\"", -90, -135, -45},
        {"limitA=\"-45\" limitB=\"45\" phase=\"1\" speed=\"2\" direct=\"1\"", -45, -135, -45},
        {"limitA=\"-45\" limitB=\"45\" phase=\"-1\" speed=\"1\" direct=\"0\"", -135, -135, -135},
    };
    // Start angles: phase 0 begins mid-sweep at -90, phase 1 at the -45 end and phase -1 at the
    // -135 end. With direct 0 the third beam never moves, so its low and high are both -135.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        writeLevel(31, turretLevel(c.attributes));
        std::vector<float> angles;
        float first = 0;
        // `first` comes from the callback on the built level. `angles` gets one entry per frame
        // from the per-frame callback.
        const RunOutcome out = play(
            replay(31, "600 -\n"), "obj Laser laser1", 0,
            [&](Level& level) { first = object<Laser>(level, "laser1")->angle; },
            [&](int, Level& level) { angles.push_back(object<Laser>(level, "laser1")->angle); });
        EXPECT_TRUE(out.missing.empty()) << out.summary();
        EXPECT_EQ(first, c.start);
        // 2 x 30 / 60 = 1 degree, plus 0.001 of slack for float rounding. The sweep may pass a
        // limit by at most this much.
        const float step = 2.0f * 30 / 60 + 1e-3f;
        EXPECT_GE(*std::min_element(angles.begin(), angles.end()), c.low - step);
        EXPECT_LE(*std::max_element(angles.begin(), angles.end()), c.high + step);
        // A beam that never moves has no pauses to check.
        if (c.low == c.high) continue;
        // Every pause is a second of frames with the beam standing still (60 frames), at an end.
        int run = 0;
        std::vector<int> pauses;
        // run counts consecutive equal angles. When the angle changes, a nonzero run is a pause,
        // and the angle it held must be at or past an end. A run still going when the replay ends
        // is never pushed.
        for (size_t i = 1; i < angles.size(); ++i) {
            if (angles[i] == angles[i - 1]) {
                ++run;
                continue;
            }
            if (run > 0) {
                pauses.push_back(run);
                EXPECT_TRUE(angles[i - 1] >= c.high || angles[i - 1] <= c.low) << angles[i - 1];
            }
            run = 0;
        }
        // 600 frames at 60 a second give 10 seconds, enough for at least two ends.
        ASSERT_GE(pauses.size(), 2u);
        // 60 still frames give 59 or 60 equal pairs, hence the tolerance of 1.
        for (int p : pauses) EXPECT_NEAR(p, 60, 1);
    }
}

TEST_F(LaserTest, ALaserWheelsTurningBeamsKillTheBall) {
    // A circle of diameter 40 map units at (400, 350) is held to the ground by a revolute motor of
    // speed 0 and torque 1000. The wheel's own speed attribute is 1.
    writeLevel(
        31, kxtest::flatLevelXml(kxtest::circleEntry("wheel1", 400, 350, 40, 2, "speed=\"1\"") + "<joints>" +
                                 kxtest::revoluteJoint("wheel1", "ground", 400, 350,
                                                       "<isMotor>1</isMotor><speed>0</speed>"
                                                       "<torque>1000</torque>") +
                                 "</joints>"));
    float turned = 0;
    const RunOutcome out =
        play(replay(31, "600 -\n"), "obj LaserWheel wheel1", 0, nullptr, [&](int, Level& level) {
            auto* wheel = object<LaserWheel>(level, "wheel1");
            ASSERT_TRUE(wheel && wheel->joint);
            // The body angle is in radians, and only the last frame's value is kept. Above 1 means
            // the wheel turned more than about 57 degrees.
            turned = wheel->body->GetAngle();
        });
    EXPECT_TRUE(out.missing.empty()) << out.summary();
    EXPECT_TRUE(out.lost) << out.summary();
    EXPECT_EQ(host_.session().laserDeathCount, 1);
    EXPECT_GT(std::fabs(turned), 1.0f);
    // The turning beam kills the ball once, with one laser effect.
    EXPECT_EQ(effectCount("laser"), 1);
}

// A vertical laser line at x = 640 points from an emitter 160 points up down to a splash on the
// ground, killing through a thin sensor body; a turner stands in the ball's way at x = 400.
std::string lineLevel(const std::string& turner) {
    // em1 at map (400, 380) is 640 points across and 768 - 608 = 160 up. The splash at map y 458
    // is 768 - 732.8 = 35.2 points up. turner1 gets the case's attributes.
    return kxtest::flatLevelXml(
        "<line1 body=\"lineBody\"><em1/><splash1/></line1>"
        "<em1 x=\"400\" y=\"380\" dx=\"1\" rot=\"90\"/><splash1 x=\"400\" y=\"458\"/>" +
        kxtest::boxEntry("lineBody", 398, 380, 4, 80, 0, "sens=\"1\"") +
        kxtest::boxEntry("turner1", 240, 400, 20, 60, 0, "sens=\"1\" " + turner) + "<joints/>");
}

TEST_F(LaserTest, ALaserLineKillsUntilATurnerSwitchesItOff) {
    struct Case {
        const char* name;
        const char* recipe;
        const char* turner;
        bool won;
    };
    // fullDelay 0 switches the line off for good and is remembered. 3 s keeps it off long enough
    // for the ball to pass. With 0.1 s the line comes back on in time to kill.
    const Case cases[] = {
        {"no turner", "b lineBody\nobj LaserLine line1", "", false},
        {"turner for good", "b lineBody\nobj LaserTurner turner1\nobj LaserLine line1 turner1",
         "fullDelay=\"0\"", true},
        {"turner for 3 s", "b lineBody\nobj LaserTurner turner1\nobj LaserLine line1 turner1",
         "fullDelay=\"3\"", true},
        {"turner for 0.1 s", "b lineBody\nobj LaserTurner turner1\nobj LaserLine line1 turner1",
         "fullDelay=\"0.1\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The remembered turners are cleared too, so a permanent turner from an earlier pass
        // cannot carry over.
        host_.effects.clear();
        host_.session().rememberedObjects.clear();
        host_.session().laserDeathCount = 0;
        writeLevel(31, lineLevel(c.turner));
        int points = 0;
        bool offSeen = false;
        const RunOutcome out = play(replay(31, "400 R\n"), c.recipe, 0, nullptr, [&](int, Level& level) {
            auto* line = object<LaserLine>(level, "line1");
            ASSERT_TRUE(line);
            // Only the last frame's count is kept. The emitter and the splash make 2 points.
            points = line->pointCount;
            offSeen = offSeen || !line->on;
        });
        EXPECT_TRUE(out.missing.empty()) << out.summary();
        EXPECT_EQ(points, 2);
        EXPECT_EQ(out.won, c.won) << out.summary();
        EXPECT_EQ(host_.session().laserDeathCount, c.won ? 0 : 1);
        // A case has a turner exactly when its attributes are non-empty. Only then does the line
        // go off, sounding laser_off once.
        const bool turned = std::string(c.turner).size() > 0;
        EXPECT_EQ(offSeen, turned);
        EXPECT_EQ(effectCount("laser_off"), turned ? 1 : 0);
        // Only the permanent turner is kept in rememberedObjects.
        EXPECT_EQ(host_.session().rememberedObjects.count("turner1"),
                  std::string(c.name) == "turner for good" ? 1u : 0u);
        // The 0.1 s turner lets the line come back on, which sounds laser_on once.
        if (std::string(c.name) == "turner for 0.1 s") {
            EXPECT_EQ(effectCount("laser_on"), 1);
        }
        if (std::string(c.name) == "turner for 3 s") {
            // The 3 s wait blinks the flashlight lamp at least five times.
            EXPECT_GE(effectCount("flashlight_blink"), 5);
        }
    }
}

TEST_F(LaserTest, APermanentTurnerTouchedBeforeTheCheckPointStaysOffAfterTheRestart) {
    writeLevel(31, lineLevel("fullDelay=\"0\""));
    // Putting turner1 into rememberedObjects before the play stands for a turner touched before
    // the checkpoint. The last callback then finds it switched off and hidden.
    host_.session().rememberedObjects = {"turner1"};
    bool offAtStart = false, hidden = false;
    const RunOutcome out =
        play(replay(31, "1 -\n", 0, 1), "b lineBody\nobj LaserTurner turner1\nobj LaserLine line1 turner1", 0,
             nullptr, nullptr, [&](Level& level) {
                 auto* turner = object<LaserTurner>(level, "turner1");
                 offAtStart = turner->switchedOff;
                 hidden = !turner->node->isVisible();
             });
    EXPECT_TRUE(offAtStart);
    EXPECT_TRUE(hidden);
}

TEST_F(LaserTest, AWallPartsTheBallFromTurretsOnItsOtherSideInLevels35And44) {
    struct Case {
        int level;
        float turretX;  // map units
        bool heard;
    };
    // Level 35's wall stands at x = 64 points, level 44's at -320: the ball starts at 80.
    const Case cases[] = {{31, 20, true}, {35, 20, false}, {35, 200, true}, {44, 200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        host_.effects.clear();
        host_.loops.clear();
        writeLevel(c.level,
                   kxtest::flatLevelXml(kxtest::boxEntry("laser1", c.turretX, 260, 30, 20, 0) + "<joints/>"));
        const RunOutcome out = play(replay(c.level, "30 -\n"), "obj Laser laser1", 0, nullptr, nullptr);
        // Heard means at least one laser effect played within the 30 frames.
        EXPECT_EQ(effectCount("laser") > 0, c.heard) << out.summary();
    }
}

TEST_F(LaserTest, ALaserLineMovedSidewaysTakesItsBodyAndSpritesAlong) {
    writeLevel(31, lineLevel(""));
    float before = 0, after = 0, bodyX = 0, emitterBefore = 0, emitterAfter = 0;
    play(replay(31, "2 -\n"), "b lineBody\nobj LaserLine line1", 0, nullptr, nullptr, [&](Level& level) {
        auto* line = object<LaserLine>(level, "line1");
        before = line->lineX();
        emitterBefore = level.getChildByTag(line->emitterTagBase)->getPosition().x;
        // moveBy(100) shifts everything by 100 points. lineX goes from 640 to 740, and the body's
        // x becomes 100 / 48 m at 48 points per metre. The emitter sprite found through
        // emitterTagBase moves by the same 100.
        line->moveBy(100);
        after = line->lineX();
        bodyX = line->body->GetPosition().x;
        emitterAfter = level.getChildByTag(line->emitterTagBase)->getPosition().x;
    });
    EXPECT_FLOAT_EQ(before, 640);
    EXPECT_FLOAT_EQ(after, 740);
    EXPECT_FLOAT_EQ(bodyX, 100 / 48.0f);
    EXPECT_FLOAT_EQ(emitterAfter - emitterBefore, 100);
}

// Draws `node` alone into the 64 x 64 framebuffer, the level's 1024 x 768 points scaled down
// 16 times, and returns the framebuffer's pixels at row `y` from x = 30 to 49.
std::vector<kxtest::Rgba> drawAlone(kxtest::GlContext& gl, gx::GxNode* node, int y) {
    // Programs cached for an earlier test's context are gone with it.
    gx::gxDrawFree();
    gx::GxShaderCache::purgeSharedShaderCache();
    gx::gxGLInvalidateStateCache();
    gx::mxGLMatrixMode(gx::MX_GL_PROJECTION);
    gx::mxGLLoadIdentity();
    gx::mxMat4 ortho;
    // The projection maps 0 to 1024 on both axes onto 64 pixels, 16 points per pixel. The level's
    // 768 points of height fill 48 rows.
    gx::mxGLMultMatrix(gx::mxMat4OrthographicProjection(&ortho, 0, 1024, 0, 1024, -1024, 1024));
    gx::mxGLMatrixMode(gx::MX_GL_MODELVIEW);
    gx::mxGLLoadIdentity();
    // Clearing to transparent black leaves only what `node` draws in the sampled row.
    gl.clear(0, 0, 0, 0);
    node->visit();
    std::vector<kxtest::Rgba> row;
    // Twenty samples, pixels 30 to 49, so pixel 40 (640 points) lands at index 10.
    for (int x = 30; x < 50; ++x) row.push_back(gl.pixel(x, y));
    return row;
}

TEST_F(LaserTest, BeamsAreDrawnAsACyanLineWithAWhiteCoreOnlyWhileOn) {
    for (bool pressed : {false, true}) {
        SCOPED_TRACE(pressed);
        // Default speed and direction. Equal limits of 0 point the beam straight down.
        writeLevel(31, turretLevel("limitA=\"0\" limitB=\"0\""));
        std::vector<kxtest::Rgba> row;
        play(
            replay(31, "3 -\n"), "obj TestSwitch sw\nobj Laser laser1 sw", 0, nullptr,
            [&](int frame, Level& level) {
                // Drawn at frame 2 only. Row 10 is 160 points up, between the beam's top at 280
                // and the ground.
                if (frame != 2) return;
                // The beam runs down x = 640 points (pixel 40) from 280 points to the ground.
                row = drawAlone(gl(), object<Laser>(level, "laser1"), 10);
                // Only the unpressed pass saves its framebuffer as an artefact.
                if (!pressed) kxtest::writeFramebufferPng(gl(), "laser_beam");
            },
            [&](Level& level) { object<TestSwitch>(level, "sw")->press(pressed); });
        ASSERT_EQ(row.size(), 20u);
        int cyan = 0, white = 0;
        for (const kxtest::Rgba& p : row) {
            // A pixel counts toward a colour when each channel is within 8 of it.
            cyan += kxtest::nearColor(p, kxtest::Rgba{102, 255, 255, 255}, 8);
            white += kxtest::nearColor(p, kxtest::Rgba{255, 255, 255, 255}, 8);
        }
        if (pressed) {
            // Pressed, the beam is off and the row holds neither colour.
            EXPECT_EQ(cyan + white, 0);
        } else {
            EXPECT_GE(white, 1);
            EXPECT_GE(cyan, 2);  // a wider cyan line on both sides of the core
            // Index 10 is pixel 40, the beam's centre, which must be the white core.
            EXPECT_TRUE(kxtest::nearColor(row[10], kxtest::Rgba{255, 255, 255, 255}, 8)) << row[10];
        }
    }
}

}  // namespace
