// Conveyor belts: carrying a crate and the ball at the belt's speed, a belt driven by a floor
// button reversing at 2 m/s per second, the strip's wrap, and the machine's loop sound.
#include "game/objects/conveer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/clipping_node.h"
#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "tests/game/objects/scenery/scenery_fixture.h"

namespace {

// A belt 600 map units long on the ground at map x 200-800 (its top at the ground's top), with
// three rolls under it, two wheels, and any further children of the belt's entry.
std::string belt(float speed, const std::string& children = "") {
    std::string xml =
        "<belt1 x=\"500\" y=\"455\" speed=\"" + std::to_string(speed) + "\" land=\"land\">" +
        "<rolls><r x=\"220\" y=\"455\"/><r x=\"500\" y=\"455\"/><r x=\"780\" y=\"455\"/></rolls>"
        "<wheels><w x=\"210\" y=\"470\"/><w x=\"790\" y=\"470\"/></wheels>" +
        children + "</belt1>";
    return xml + kxtest::boxEntry("land_belt1", 200, 450, 600, 10, 0, "z=\"3\" frc=\"0.8\"");
}

Conveer* beltOf(Level& level) {
    auto* node = static_cast<gx::GxNode*>(level.findBody("land_belt1")->GetUserData());
    return dynamic_cast<Conveer*>(node->getUserObject());
}

class ConveerTest : public kxtest::SceneryFixture {};

TEST_F(ConveerTest, ABeltCarriesACrateAndTheBallAtItsSpeed) {
    struct Case {
        float speed;
        const char*
            recipe;  // the crate made before or after the belt: either may be its contacts' first body
    };
    for (const Case& c : {Case{2, "b crate\nobj Conveer belt1"}, Case{-2, "b crate\nobj Conveer belt1"},
                          Case{2, "obj Conveer belt1\nb crate"}, Case{-2, "obj Conveer belt1\nb crate"}}) {
        const float speed = c.speed;
        SCOPED_TRACE(std::to_string(speed) + " " + c.recipe);
        // The crate on the belt ahead of the ball in the belt's direction.
        writeLevel(31, kxtest::levelWithBall(
                           belt(speed) + kxtest::boxEntry("crate", speed > 0 ? 530 : 340, 400, 30, 30, 2),
                           450, 435));
        float crateVx = 0, ballVx = 0, speedSeen = 0;
        const RunOutcome out =
            play(replay(31, "150 -\n"), c.recipe, 0, nullptr, [&](int frame, Level& level) {
                if (frame != 119) return;
                crateVx = level.findBody("crate")->GetLinearVelocity().x;
                ballVx = level.player->body->GetLinearVelocity().x;
                speedSeen = beltOf(level)->speed;
            });
        EXPECT_EQ(speedSeen, speed);  // a belt without a switch keeps its file speed
        EXPECT_NEAR(crateVx, speed, 0.3f);
        EXPECT_NEAR(ballVx, speed, 0.6f);
        EXPECT_TRUE(out.missing.empty()) << out.summary();
    }
}

TEST_F(ConveerTest, ABeltWhoseButtonIsReleasedRunsBackAtTwoMetresPerSecondSquared) {
    const std::string presser = kxtest::boxEntry("press1", 40, 300, 40, 10, 2) + "<joints>" +
                                kxtest::prismaticJoint("press1", "ground", 60, 305, 0, 1, 0, 0.3f, -1, 50) +
                                "</joints>";
    writeLevel(31, kxtest::levelWithBall(belt(3) + presser, 100, 440));
    std::vector<float> speeds;
    float bodySpeed = 0;
    play(replay(31, "200 -\n"), "obj Presser press1\nobj Conveer belt1 press1", 0, nullptr,
         [&](int, Level& level) {
             speeds.push_back(beltOf(level)->speed);
             bodySpeed = level.findBody("land_belt1")->m_conveyorSpeed;
         });
    ASSERT_GE(speeds.size(), 200u);
    EXPECT_NEAR(speeds[0], 3 - 2.0f / 60, 1e-4f);
    EXPECT_NEAR(speeds[89], 0.0f, 1e-3f);
    EXPECT_NEAR(speeds[179], -3.0f, 1e-3f);
    EXPECT_EQ(speeds[199], -3.0f);
    EXPECT_EQ(bodySpeed, -3.0f);
}

TEST_F(ConveerTest, TheStripWrapsAfterItsTravelInsideItsVisibleStretch) {
    writeLevel(31, kxtest::levelWithBall(belt(3, "<visArea x1=\"300\" x2=\"700\"/>"), 100, 440));
    float startX = 0, travel = 0, lowest = 1e9f, highest = -1e9f;
    bool clipped = false;
    play(
        replay(31, "120 -\n"), "obj Conveer belt1", 0, nullptr,
        [&](int, Level& level) {
            const float x = beltOf(level)->belt->getPosition().x;
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
        },
        [&](Level& level) {
            startX = beltOf(level)->beltStartX;
            travel = beltOf(level)->beltTravel;
            clipped = dynamic_cast<gx::GxClippingNode*>(beltOf(level)->belt->getParent()) != nullptr;
        });
    EXPECT_TRUE(clipped);
    EXPECT_NEAR(travel, 118 * 1.355f, 1e-3f);
    EXPECT_NEAR(startX, 800.0f, 1e-3f);
    // 3 m/s for 2 s is 288 points: the strip wrapped and stayed on its stretch.
    EXPECT_GE(lowest, startX);
    EXPECT_LE(highest, startX + travel);
    EXPECT_LT(lowest, startX + 10);
    EXPECT_GT(highest, startX + travel - 10);
}

TEST_F(ConveerTest, TheLoopSoundPlaysOnlyWhileTheBallIsNearAndTheLevelIsPlayed) {
    // The rolls span 352-1248 points: the ball at 64 points is 288 away, near enough; it rolls
    // right to the finish.
    writeLevel(31, kxtest::levelWithBall(belt(1), 40, 440));
    std::vector<int> playing;
    const RunOutcome out =
        play(replay(31, "5 -\n600 R\n"), "obj Conveer belt1", 0, nullptr, [&](int, Level& level) {
            const int on = static_cast<int>(host_.loops.size());
            if (playing.empty() || playing.back() != on) playing.push_back(on);
            (void)level;
        });
    EXPECT_TRUE(out.won) << out.summary();
    EXPECT_EQ(playing.front(), 1);
    EXPECT_EQ(playing.back(), 0);  // stopped once the level was won
    EXPECT_EQ(kxtest::countOf(host_.effects, "conveer"), 1);
}

}  // namespace
