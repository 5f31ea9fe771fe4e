// Water: buoyancy with its figures, the splash rule, the flow carrying boxes, drowning by the
// centre's depth, and the wave scales.
#include "game/objects/water.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/buoyancy_controller.h"
#include "physics/world.h"
#include "tests/game/objects/scenery/scenery_fixture.h"

namespace {

using kxtest::countOf;

class WaterTest : public kxtest::SceneryFixture {};

// Deep water from map x 0 to 1000 whose surface is at map y 300 (288 points, 6 m).
const std::string kPool = kxtest::sensorBox("water1", 0, 300, 1000, 160);
// The same pool starting right of the ball's place at the left.
const std::string kPoolAhead = kxtest::sensorBox("water1", 200, 300, 800, 160);

Water* waterOf(Level& level) {
    auto* node = static_cast<gx::GxNode*>(level.findBody("water1")->GetUserData());
    return dynamic_cast<Water*>(node->getUserObject());
}

TEST_F(WaterTest, TheControllerHasTheWatersFigures) {
    writeLevel(1, kxtest::levelWithBall(kPoolAhead, 50, 440));
    Water* water = nullptr;
    play(replay(1, "1 -\n"), "obj Water water1 - 1.5", 0, nullptr, nullptr,
         [&](Level& level) { water = waterOf(level); });
    ASSERT_NE(water, nullptr);
    ASSERT_NE(water->controller, nullptr);
    const rbBuoyancyController& c = *water->controller;
    EXPECT_FLOAT_EQ(c.offset, 288.0f / 48.0f);
    EXPECT_FLOAT_EQ(c.density, 0.7f);
    EXPECT_FLOAT_EQ(c.velocity.x, 1.5f);
    EXPECT_FLOAT_EQ(c.velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(c.linearDrag, 5.0f);
    EXPECT_FLOAT_EQ(c.angularDrag, 2.0f);
    EXPECT_FALSE(c.useDensity);
    EXPECT_TRUE(c.useWorldGravity);
    EXPECT_EQ(c.normal.y, 1.0f);
    EXPECT_EQ(water->wavesName, "water1_1_waves");
}

// The ball's centre 0.2 m above the surface, already in the water at the start.
constexpr float kAtSurface = 294.0f;

TEST_F(WaterTest, ALightBallFloatsWithItsCentreAboveTheSurfaceAndADenseOneDrowns) {
    struct Case {
        float density;
        bool drowns;
    };
    for (const Case& c : {Case{0.2f, false}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.density);
        host_.effects.clear();
        host_.session().drownCount = 0;
        writeLevel(1, kxtest::levelWithBall(kPool, 100, kAtSurface, c.density));
        float lowest = 1e9f;
        const RunOutcome out =
            play(replay(1, "240 -\n"), "obj Water water1", 0, nullptr, [&](int, Level& level) {
                if (level.player->body) lowest = std::min(lowest, level.player->body->GetPosition().y);
            });
        EXPECT_EQ(out.lost, c.drowns) << out.summary();
        EXPECT_EQ(countOf(host_.effects, "water_splash"), 0);  // in the water from the first update
        EXPECT_EQ(countOf(host_.effects, "pl_drown"), c.drowns ? 1 : 0);
        EXPECT_EQ(host_.session().drownCount, c.drowns ? 1 : 0);
        if (!c.drowns) {
            EXPECT_GT(lowest, 6.0f);  // the centre never went below the surface
        }
        EXPECT_TRUE(out.missing.empty()) << out.summary();
    }
}

TEST_F(WaterTest, ABodyInTheWaterAtTheStartIsSilentAndACrateFallingInLaterSplashesOnce) {
    // The light ball floats in the pool from the first frame; a crate drops in from above.
    writeLevel(1, kxtest::levelWithBall(kPool + kxtest::crateEntry("crate", 400, 100, 40, 40, 0.3f), 100,
                                        kAtSurface, 0.2f));
    int splashFrame = -1;
    float crateSpeedAtEntry = 0, crateY = 0, crateVy = 0;
    const RunOutcome out =
        play(replay(1, "300 -\n"), "b crate\nobj Water water1", 0, nullptr, [&](int frame, Level& level) {
            rbBody* crate = level.findBody("crate");
            if (splashFrame < 0 && countOf(host_.effects, "water_splash") == 1) {
                splashFrame = frame;
                crateSpeedAtEntry = std::fabs(crate->GetLinearVelocity().y);
            }
            crateY = crate->GetWorldCenter().y;
            crateVy = crate->GetLinearVelocity().y;
        });
    EXPECT_FALSE(out.lost) << out.summary();
    EXPECT_EQ(countOf(host_.effects, "water_splash"), 1);
    EXPECT_GT(splashFrame, 10);  // the crate's fall, not the ball at the start
    EXPECT_GT(crateSpeedAtEntry, 3.0f);
    // Floated and slowed: the crate rests with 0.3/0.7 of its 1.33 m under the surface at 6 m.
    EXPECT_NEAR(crateY, 6.0f + 1.3333f * (0.5f - 0.3f / 0.7f), 0.1f);
    EXPECT_LT(std::fabs(crateVy), 0.2f);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST_F(WaterTest, TheFlowCarriesACrateAtItsSpeedAndASensorIsIgnored) {
    // The pool starts right of the ball.
    writeLevel(1, kxtest::levelWithBall(kPoolAhead + kxtest::crateEntry("crate", 300, 280, 40, 40, 0.3f) +
                                            kxtest::crateEntry("ghost", 600, 280, 40, 40, 0.3f, "sens=\"1\""),
                                        50, 440));
    float crateVx = 0;
    int held = -1;
    // Read after 1.5 s, while the crate is still over the pool.
    const RunOutcome out = play(replay(1, "90 -\n"), "b crate\nb ghost\nobj Water water1 - 2", 0, nullptr,
                                [&](int frame, Level& level) {
                                    if (frame != 89) return;
                                    crateVx = level.findBody("crate")->GetLinearVelocity().x;
                                    held = waterOf(level)->controller->GetBodyCount();
                                });
    EXPECT_NEAR(crateVx, 2.0f, 0.25f);
    EXPECT_EQ(held, 1);  // the crate, not the sensor crate
    EXPECT_FALSE(out.lost) << out.summary();
}

TEST_F(WaterTest, CaveWaterCutsTheCaveAndKeepsGrassOffItsSurface) {
    struct Case {
        int level;
        float flow;
        bool cuts;
        float widthFactor;
    };
    for (const Case& c : {Case{16, 0, true, 1}, Case{26, 0, true, 2}, Case{26, 1, false, 0}}) {
        SCOPED_TRACE(std::to_string(c.level) + " flow " + std::to_string(c.flow));
        writeLevel(c.level, kxtest::levelWithBall("<land1 x=\"0\" y=\"0\" z=\"1\"/>" + kPoolAhead, 50, 440));
        size_t cuts = 99;
        std::vector<float> bounds;
        float width = 0;
        const RunOutcome out = play(replay(c.level, "1 -\n"), "obj Water water1 - " + std::to_string(c.flow),
                                    0, nullptr, nullptr, [&](Level& level) {
                                        cuts = level.clippingStencil()->getChildrenCount();
                                        bounds = level.grassBounds;
                                        width = waterOf(level)->node->boundingBox().size.width;
                                    });
        EXPECT_EQ(cuts, c.cuts ? 1u : 0u);
        // The frame's left edge, the water's two edges, the frame's right edge.
        ASSERT_EQ(bounds.size(), c.cuts ? 4u : 2u);
        if (c.cuts) {
            EXPECT_NEAR(bounds[2] - bounds[1], c.widthFactor * width, 1e-3f);
        }
        EXPECT_TRUE(out.missing.empty()) << out.summary();
    }
}

TEST(WaterScale, LevelsHaveTheirOwnWaveScales) {
    struct Case {
        int level;
        const char* name;
        float scale;
    };
    const Case cases[] = {{1, "water1", 1.0f},      {6, "water1", 1.05f}, {11, "water1", 1.49f},
                          {28, "water2", 1.2314f},  {28, "water1", 1.0f}, {29, "water1", 1.2051f},
                          {26, "water3", 1.17334f}, {40, "water1", 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(LevelRules::ofLevel(c.level).waterWaveScale(c.level, c.name), c.scale)
            << c.level << c.name;
}

}  // namespace
