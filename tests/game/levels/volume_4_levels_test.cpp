// The scripts of the station levels (46-60) on their real files from the bundle: the strict
// windows of their one-shot achievements, level 50's weaker pull, level 54's linked turners,
// its plate's start and its fourth check-point, check-points of levels 55 and 58 taken only in the
// gravity their restarts give, level 57's trimmed playfield on wide screens and level 58's signs and
// aliens turning with gravity.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/level/level_values.h"
#include "game/levels/level_helpers.h"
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
// once, and only strictly inside its window, which the level file's named places set.
TEST_F(Volume4LevelsTest, ScriptAchievementsOpenOnlyStrictlyInsideTheirWindows) {
    struct Case {
        int level;
        const char* where;
        std::function<gx::GxPoint(Level&)> at;
        int achievement;  // 0: none
    };
    // A point off the named place (points).
    const auto off = [](const char* place, float dx, float dy) {
        return [place, dx, dy](Level& level) {
            const gx::GxPoint p = namedPlace(level, place);
            return gx::GxPoint(p.x + dx, p.y + dy);
        };
    };
    // A point between level 52's two corners: across (0..1 from the low corner to the high one)
    // and up (likewise).
    const auto between = [](float across, float up) {
        return [across, up](Level& level) {
            const gx::GxPoint a = namedPlace(level, "ach63a"), b = namedPlace(level, "ach63b");
            return gx::GxPoint(a.x + across * (b.x - a.x), a.y + up * (b.y - a.y));
        };
    };
    const auto fixed = [](float x, float aboveH) {
        return [x, aboveH](Level& level) { return gx::GxPoint(x, level.designHeight() + aboveH); };
    };
    const Case cases[] = {
        {48, "past and over its corner", off("ach61", 1, 1), 61},
        {48, "level with its corner", off("ach61", 1, 0), 0},
        {48, "above, not past, its corner", off("ach61", 0, 60), 0},
        {52, "inside its box", between(0.5f, 0.5f), 63},
        {52, "on its left side", between(0, 0.5f), 0},
        {52, "on its right side", between(1, 0.5f), 0},
        {52, "on its floor", between(0.5f, 0), 0},
        {52, "on its roof", between(0.5f, 1), 0},
        {55, "past and over its corner", off("ach65", 1, 1), 65},
        {55, "level with its corner", off("ach65", 1, 0), 0},
        {55, "above, not past, its corner", off("ach65", 0, 60), 0},
        {59, "past x 0", fixed(0.5f, 0), 66},
        {59, "at x 0", fixed(0, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + c.where);
        play(c.level, 0, 20, nullptr,
             [&](int, Level& level) { level.player->node->setPosition(c.at(level)); });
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

// A check-point is taken only in the gravity a restart there gives, and the restart gives it: level
// 55 restarts every one with gravity down, so a ball falling up past the third slab's end through
// check-point 3's box (grav_4 unused) takes nothing; level 58's second is reached hanging from the
// gallery's roof. The ball is held still in the box, in the air, a frame.
TEST_F(Volume4LevelsTest, ACheckPointIsTakenOnlyInTheGravityItsRestartGives) {
    struct Case {
        int level;
        int checkPoint;
        bool upsideDown;
    };
    const Case cases[] = {{55, 1, false}, {55, 2, false}, {55, 3, false}, {58, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", check-point " + std::to_string(c.checkPoint));
        for (const bool up : {false, true}) {
            SCOPED_TRACE(up ? "gravity up" : "gravity down");
            int reached = -1;
            play(
                c.level, c.checkPoint - 1, 1,
                [&](Level& level) {
                    level.world->SetGravity(rbVec2(0.0f, up ? level.gravity : -level.gravity));
                    const gx::GxPoint p = level.checkPoints[static_cast<size_t>(c.checkPoint)];
                    const gx::GxPoint at(p.x, p.y + 60);
                    rbBody* ball = level.playerBody();
                    ball->SetType(rb_staticBody);
                    ball->SetTransform(rbVec2(at.x / kPointsPerMetre, at.y / kPointsPerMetre), 0.0f);
                    level.player->node->setPosition(at);
                },
                [&](int, Level& level) { reached = level.session().checkPoint; });
            EXPECT_EQ(reached == c.checkPoint, up == c.upsideDown) << "reached " << reached;
        }
        bool restartUp = !c.upsideDown;
        play(
            c.level, c.checkPoint, 1, [&](Level& level) { restartUp = level.world->GetGravity().y > 0; },
            nullptr);
        EXPECT_EQ(restartUp, c.upsideDown);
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
