// The scripts of the station levels (46-60) on their real files from the bundle: the strict
// windows of their one-shot achievements, level 50's weaker pull, level 54's linked turners,
// its plate's start and its fourth check-point, level 57's trimmed playfield on wide screens and
// level 58's signs and aliens turning with gravity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/objects/enemy.h"
#include "game/objects/laser_turner.h"
#include "game/objects/move_platform.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/joints/prismatic_joint.h"
#include "physics/world.h"
#include "tests/game/levels/bundle_level_fixture.h"

namespace {

class Volume4LevelsTest : public kxtest::BundleLevelTest {};

// The ball's node is held at a point (in levels 47-59 the ball's body is still while it comes
// out of the start teleport, so the node stays where it is put); each achievement is reported
// once, and only strictly inside its window.
TEST_F(Volume4LevelsTest, ScriptAchievementsOpenOnlyStrictlyInsideTheirWindows) {
    struct Case {
        int level;
        float x, aboveH;
        int achievement;  // 0: none
    };
    const Case cases[] = {
        {48, 1185, 2240, 0},  {48, 1185, 2241, 61}, {48, 1184, 2300, 0}, {52, -383, 1050, 63},
        {52, -384, 1050, 0},  {52, 0, 1050, 0},     {52, -200, 1024, 0}, {52, -200, 1088, 0},
        {55, 1121, 3057, 65}, {55, 1121, 3056, 0},  {55, 1120, 3100, 0}, {59, 0.5f, 0, 66},
        {59, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.x) + ", H+" +
                     std::to_string(c.aboveH));
        play(c.level, 0, 20, nullptr, [&](int, Level& level) {
            level.player->node->setPosition(gx::GxPoint(c.x, level.designHeight() + c.aboveH));
        });
        const std::vector<int> expected =
            c.achievement ? std::vector<int>{c.achievement} : std::vector<int>{};
        EXPECT_EQ(host_.achievements, expected);
    }
}

// A box that dies while the ball comes out of the start teleport smiles at the ball; that must
// not cut the ball's appearance short, or the ball would stay in the teleport, still, for good.
TEST_F(Volume4LevelsTest, ABoxDyingWhileTheBallAppearsLeavesTheBallToArrive) {
    bool arrived = false;
    play(
        51, 0, 90,
        [](Level& level) {
            auto* alien = object<Enemy>(level, "alien1");
            ASSERT_NE(alien, nullptr);
            alien->die();
        },
        [&](int frame, Level& level) {
            if (frame != 89) return;
            arrived =
                level.playerBody()->GetType() == rb_dynamicBody && level.player->node->getScale() == 1.0f;
        });
    EXPECT_TRUE(arrived);
}

TEST_F(Volume4LevelsTest, Level50PullsWithNineButKeepsThirteenForGravityPads) {
    play(
        50, 0, 1,
        [](Level& level) {
            EXPECT_FLOAT_EQ(level.world->GetGravity().x, 0.0f);
            EXPECT_FLOAT_EQ(level.world->GetGravity().y, -9.0f);
            EXPECT_FLOAT_EQ(level.gravity, 13.0f);
            EXPECT_FLOAT_EQ(level.playerBody()->m_linearDamping, 0.4f);
        },
        nullptr);
    // Its neighbour keeps the volume's pull.
    play(
        49, 0, 1, [](Level& level) { EXPECT_FLOAT_EQ(level.world->GetGravity().y, -13.0f); }, nullptr);
}

TEST_F(Volume4LevelsTest, Level54LinksThreeTurnersForTheLongestTimeAndFollowsTheFirstOnesLook) {
    LaserTurner* turners[3] = {};
    play(
        54, 0, 2,
        [&](Level& level) {
            for (int i = 0; i < 3; ++i) {
                turners[i] = object<LaserTurner>(level, "triangle" + std::to_string(i + 1));
                ASSERT_NE(turners[i], nullptr);
            }
            turners[0]->switchedOff = true;
            turners[0]->offTimer = 1.0f;
            turners[1]->switchedOff = true;
            turners[1]->offTimer = 3.0f;
            turners[0]->node->setVisible(false);
        },
        [&](int frame, Level&) {
            if (frame != 0) return;
            for (LaserTurner* t : turners) {
                EXPECT_TRUE(t->switchedOff);
                EXPECT_FLOAT_EQ(t->offTimer, turners[0]->offTimer);
                EXPECT_GT(t->offTimer, 2.9f);
                EXPECT_FALSE(t->node->isVisible());
            }
        });
}

TEST_F(Volume4LevelsTest, Level54StartsItsPlateByCheckPointAndGrantsTheFourthOnTheWayBack) {
    struct Case {
        int checkPoint;
        float motor;
        bool exitOpen;
        int after;  // the check-point once the ball stands at x 79
    };
    const Case cases[] = {{0, -5, true, 0}, {1, 5, true, 1}, {2, -5, true, 3}, {2, -5, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("check-point " + std::to_string(c.checkPoint) + (c.exitOpen ? ", exit open" : ""));
        int reached = -1;
        bool labelShown = false;
        play(
            54, c.checkPoint, 2,
            [&](Level& level) {
                auto* plat = object<MovePlatform>(level, "plat1");
                ASSERT_TRUE(plat && plat->joint);
                EXPECT_FLOAT_EQ(plat->joint->m_motorSpeed, c.motor);
                auto* exit = object<LaserTurner>(level, "triangle4");
                ASSERT_NE(exit, nullptr);
                exit->switchedOff = c.exitOpen;
                rbBody* ball = level.playerBody();
                ball->SetType(rb_staticBody);
                ball->SetTransform(rbVec2(79.0f / 48, ball->GetPosition().y), 0.0f);
                level.player->node->setPosition(gx::GxPoint(79, level.player->node->getPosition().y));
            },
            [&](int frame, Level& level) {
                if (frame != 0) return;
                reached = level.session().checkPoint;
                gx::GxNode* label = spriteNamed(level, "exitLabel");
                labelShown = label && label->isVisible();
            });
        EXPECT_EQ(reached, c.after);
        EXPECT_EQ(labelShown, c.exitOpen);
    }
}

TEST_F(Volume4LevelsTest, Level57TrimsItsPlayfieldOnlyOnScreensWiderThanSixteenByNine) {
    struct Case {
        float w, h;
        bool trimmed;
    };
    const Case cases[] = {{1024, 768, false}, {1024, 576, false}, {1024, 480, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        screen(c.w, c.h);
        play(
            57, 0, 1,
            [&](Level& level) {
                // The file's frame: x -600, top -300, 1920 x 780 map units.
                const float bottom = c.h - 1.6f * 480;
                EXPECT_FLOAT_EQ(level.frame.origin.y, bottom + (c.trimmed ? 100 : 0));
                EXPECT_FLOAT_EQ(level.frame.size.width, 1.6f * 1920 - 2 + (c.trimmed ? 50 : 0));
                EXPECT_FLOAT_EQ(level.frame.size.height, 1.6f * 780 - (c.trimmed ? 200 : 0));
            },
            nullptr);
    }
}

TEST_F(Volume4LevelsTest, Level58TurnsItsSignAndAliensWithGravityInTheFirstFrame) {
    int checked = 0;
    play(
        58, 0, 2,
        [](Level& level) {
            gx::GxNode* arrow = spriteNamed(level, "arrow13");
            ASSERT_NE(arrow, nullptr);
            EXPECT_FALSE(arrow->isVisible());
            auto* sign = dynamic_cast<gx::GxSprite*>(arrow);
            ASSERT_NE(sign, nullptr);
            EXPECT_EQ(sign->getOpacity(), 127);
            // A gravity pad turns the pull up before the first frame.
            level.world->SetGravity(rbVec2(0.0f, 13.0f));
        },
        [&](int frame, Level& level) {
            const bool up = frame == 0;
            SCOPED_TRACE(up ? "gravity up" : "gravity down again");
            for (const char* name : {"alien1", "alien2"}) {
                auto* alien = static_cast<gx::GxNode*>(level.findBody(name)->GetUserData());
                EXPECT_FLOAT_EQ(alien->getRotation(), up ? 180.0f : 0.0f) << name;
            }
            EXPECT_EQ(spriteNamed(level, "arrow13")->isVisible(), up);
            level.world->SetGravity(rbVec2(0.0f, -13.0f));
            ++checked;
        });
    EXPECT_EQ(checked, 2);
}

}  // namespace
