// Stars, pits, speed-up pads, gravity pads and stairs, each on a small fixture level played by a
// replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "game/core/stored_numbers.h"
#include "game/level/level.h"
#include "game/objects/graviton.h"
#include "game/objects/player.h"
#include "game/objects/star.h"
#include "physics/body.h"
#include "physics/world.h"
#include "tests/game/objects/scenery/scenery_fixture.h"

namespace {

using kxtest::countOf;
using kxtest::sensorBox;

class FieldObjectsTest : public kxtest::SceneryFixture {};

int starsBuilt(Level& level) {
    int n = 0;
    for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext()) {
        auto* node = static_cast<gx::GxNode*>(b->GetUserData());
        if (node && dynamic_cast<Star*>(node->getUserObject())) ++n;
    }
    return n;
}

TEST_F(FieldObjectsTest, StarsPayCountAndReportTheirAchievement) {
    writeLevel(1, kxtest::flatLevelXml(sensorBox("star1", 200, 410, 20, 30) +
                                       sensorBox("star2", 800, 410, 20, 30, "ach=\"22\"")));
    int built = 0;
    const RunOutcome out =
        play(replay(1, "600 R\n"), "", 0, nullptr, nullptr, [&](Level& level) { built = starsBuilt(level); });
    EXPECT_TRUE(out.won) << out.summary();
    EXPECT_EQ(built, 2);
    EXPECT_EQ(out.stars, 2);
    EXPECT_EQ(out.maxScore, 200);
    EXPECT_EQ(out.score, 200);
    EXPECT_EQ(countOf(host_.effects, "star"), 2);
    EXPECT_EQ(host_.session().totalStars, 2);
    EXPECT_EQ(host_.session().rememberedObjects.count("star1"), 1u);
    EXPECT_NE(std::find(host_.achievements.begin(), host_.achievements.end(), 22), host_.achievements.end());
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST_F(FieldObjectsTest, EveryTwentyFifthStarOverAllPlayReportsTheCollectorAchievements) {
    struct Case {
        int before;
        std::vector<int> reported;
    };
    // The total saturates at its ceiling (a saved or cloud total at the int limit must not wrap).
    const Case cases[] = {{23, {}},       {24, {53}},          {49, {53, 54}},
                          {74, {53, 55}}, {149, {53, 54, 55}}, {stored::kCounterCeiling, {}},
                          {INT_MAX, {}}};
    writeLevel(1, kxtest::flatLevelXml(sensorBox("star1", 40, 420, 20, 20)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        host_.session().totalStars = c.before;
        host_.achievements.clear();
        play(replay(1, "30 -\n"), "", 0, nullptr, nullptr, nullptr);
        EXPECT_EQ(host_.session().totalStars, std::min(c.before, stored::kCounterCeiling - 1) + 1);
        EXPECT_EQ(host_.achievements, c.reported);
    }
}

TEST_F(FieldObjectsTest, AStarTakenBeforeTheCheckPointIsNotRebuiltOnTheRetry) {
    // Star at 320 points, the check-point at 800, spikes at 1120.
    writeLevel(1, kxtest::flatLevelXml(sensorBox("star1", 200, 410, 20, 30) +
                                       kxtest::boxEntry("spikes", 700, 440, 30, 20)));
    std::vector<int> built, maxScores;
    const RunOutcome out = play(
        replay(1, "900 R\n"), "b spikes", 1, [](Level& level) { level.findBody("spikes")->m_deadly = true; },
        nullptr,
        [&](Level& level) {
            built.push_back(starsBuilt(level));
            maxScores.push_back(level.maxScore);
        });
    EXPECT_TRUE(out.lost) << out.summary();
    EXPECT_EQ(built, (std::vector<int>{1, 0}));
    EXPECT_EQ(maxScores, (std::vector<int>{100, 100}));
    EXPECT_EQ(out.stars, 1);  // banked at the check-point
}

TEST_F(FieldObjectsTest, APitSwallowsTheBall) {
    writeLevel(1, kxtest::flatLevelXml(sensorBox("precipice1", 400, 420, 60, 40)));
    const RunOutcome out = play(replay(1, "600 R\n"));
    EXPECT_TRUE(out.lost) << out.summary();
    EXPECT_EQ(countOf(host_.effects, "pl_fall"), 1);
    EXPECT_EQ(host_.session().pitFallCount, 1);
    EXPECT_TRUE(out.missing.empty()) << out.summary();
}

TEST_F(FieldObjectsTest, ASpeedUpPushesAlongItsDrawnDirection) {
    struct Case {
        float rot;
        float vx;  // sign of the push in x
        float vy;  // sign of the push in y beyond gravity
    };
    // The pad is a large sensor around the ball, which falls through it.
    for (const Case& c : {Case{0, 1, 0}, Case{180, -1, 0}, Case{90, 0, -1}}) {
        SCOPED_TRACE(c.rot);
        host_.effects.clear();
        writeLevel(1, kxtest::levelWithBall(kxtest::centredSensor("pad", 150, 300, 360, 360,
                                                                  "rot=\"" + std::to_string(c.rot) + "\""),
                                            150, 300));
        float vx = 0, vy = 0;
        play(replay(1, "12 -\n"), "obj SpeedUp pad", 0, nullptr, [&](int frame, Level& level) {
            if (frame == 8) {
                vx = level.player->body->GetLinearVelocity().x;
                vy = level.player->body->GetLinearVelocity().y;
            }
        });
        const float freeFall = -15.0f * 9 / 60;
        if (c.vx != 0) {
            EXPECT_GT(vx * c.vx, 3.0f);
        } else {
            EXPECT_NEAR(vx, 0.0f, 0.01f);
        }
        if (c.vy != 0) {
            EXPECT_LT(vy, freeFall - 3.0f);
        } else {
            EXPECT_NEAR(vy, freeFall, 0.3f);
        }
        EXPECT_EQ(countOf(host_.effects, "speed_up"), 1);
    }
}

TEST_F(FieldObjectsTest, TheBallCannotJumpOnASpeedUp) {
    for (bool onPad : {false, true}) {
        SCOPED_TRACE(onPad);
        const std::string pad = sensorBox(onPad ? "pad" : "elsewhere", onPad ? 0 : 800, 380, 400, 80);
        writeLevel(1, kxtest::flatLevelXml(pad));
        int jumps = -1;
        play(replay(1, "20 -\n10 J\n"), onPad ? "obj SpeedUp pad" : "obj SpeedUp elsewhere", 0, nullptr,
             [&](int, Level& level) { jumps = level.jumps; });
        EXPECT_EQ(jumps, onPad ? 0 : 1);
    }
}

TEST_F(FieldObjectsTest, AGravityPadTurnsGravityItsWayOnce) {
    // Rolling right, the ball reaches an upright pad (gravity up), then an upside-down pad
    // (gravity down) far above: pads do nothing when gravity already points their way.
    writeLevel(1,
               kxtest::flatLevelXml(sensorBox("up1", 300, 380, 40, 80) + sensorBox("up2", 360, 380, 40, 80) +
                                    kxtest::centredSensor("down1", 400, 20, 300, 40, "rot=\"180\"")));
    std::vector<float> gravities;
    int upDirection = 0, downDirection = 0;
    play(
        replay(1, "200 R\n"), "obj Graviton up1\nobj Graviton up2\nobj Graviton down1", 0, nullptr,
        [&](int, Level& level) {
            const float g = level.world->GetGravity().y;
            if (gravities.empty() || gravities.back() != g) gravities.push_back(g);
        },
        [&](Level& level) {
            auto object = [&](const char* name) {
                auto* node = static_cast<gx::GxNode*>(level.findBody(name)->GetUserData());
                return dynamic_cast<Graviton*>(node->getUserObject());
            };
            upDirection = object("up1")->direction;
            downDirection = object("down1")->direction;
        });
    EXPECT_EQ(upDirection, 1);
    EXPECT_EQ(downDirection, -1);
    ASSERT_GE(gravities.size(), 2u);
    EXPECT_EQ(gravities[0], -15.0f);
    EXPECT_EQ(gravities[1], 15.0f);
    // Two pads up in a row switch once; the pad above switches back when the ball rises into it.
    EXPECT_EQ(countOf(host_.effects, "gravity"), static_cast<int>(gravities.size()) - 1);
}

TEST_F(FieldObjectsTest, TheBallClimbsAWallOnlyWithItsCentreInsideTheStairs) {
    struct Case {
        const char* stairs;
        bool climbs;
    };
    // A wall at map x 300; stairs covering the wall's foot (the ball's centre inside) or only a
    // thin strip at the wall that the ball touches with its edge.
    const Case cases[] = {
        {"<stairs1 x=\"200\" y=\"300\" sens=\"1\" geom=\"2\"><p><t x=\"0\" y=\"0\"/>"
         "<t x=\"100\" y=\"0\"/><t x=\"100\" y=\"160\"/><t x=\"0\" y=\"160\"/></p></stairs1>",
         true},
        {"<stairs1 x=\"295\" y=\"300\" sens=\"1\" geom=\"2\"><p><t x=\"0\" y=\"0\"/>"
         "<t x=\"5\" y=\"0\"/><t x=\"5\" y=\"160\"/><t x=\"0\" y=\"160\"/></p></stairs1>",
         false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.climbs);
        writeLevel(1, kxtest::flatLevelXml(kxtest::boxEntry("wall", 300, 100, 40, 360) + c.stairs));
        float highest = 0;
        play(replay(1, "240 R\n"), "b wall\nobj Stairs stairs1", 0, nullptr,
             [&](int, Level& level) { highest = std::max(highest, level.player->body->GetPosition().y); });
        if (c.climbs) {
            EXPECT_GT(highest, 3.0f);
        } else {
            EXPECT_LT(highest, 2.0f);  // resting at 1.17 m, a small bounce off the wall
        }
    }
}

}  // namespace
