// Where a restart puts the ball, for every start of every level (0: the level's start, K: a
// restart at check-point K, as after a loss past it), built in normal mode as the game builds it:
// - the ball, where it is placed, overlaps no static shape and nothing deadly;
// - with no input it comes down onto ground within a short drop, in its first second;
// - the check-point's pole stands on the ground: its foot neither in the rock nor over air;
// - with no input for 5 s the ball is not lost, at any start, unless the level's source names an
//   ambush there (an enemy meant to threaten a waiting ball at once).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/array.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "game/core/game_tables.h"
#include "game/core/level_session.h"
#include "game/level/level.h"
#include "game/level/level_values.h"
#include "game/objects/blade.h"
#include "game/objects/enemy.h"
#include "game/objects/laser.h"
#include "game/objects/laser_line.h"
#include "game/objects/laser_wheel.h"
#include "game/objects/precipice.h"
#include "physics/body.h"
#include "physics/circle_shape.h"
#include "physics/collision.h"
#include "physics/contact.h"
#include "physics/fixture.h"
#include "physics/world.h"
#include "tests/game/levels/bundle_level_fixture.h"
#include "tests/game/levels/level_checks_table.h"
#include "tools/assets/levels/level_design.h"

namespace {

// How far (points) a placed ball may fall before it meets ground: a hop, not a fall.
constexpr float kShortDropPoints = 48.0f;
// How far (points) a pole's foot may sit from the ground's top and still stand on it.
constexpr float kPoleFootSlackPoints = 4.0f;
constexpr int kLandingFrames = 60;
constexpr int kIdleFrames = 300;

std::string nameOfBody(rbBody* body) {
    auto* node = static_cast<gx::GxNode*>(body->GetUserData());
    const char* name = node ? static_cast<const char*>(node->getUserData()) : nullptr;
    return name ? name : "(unnamed)";
}

// A body whose touch kills or hurts the ball.
bool deadly(Level& level, rbBody* body) {
    if (body->m_deadly || body->m_projectile) return true;
    gx::GxObject* object = level.objectOfBody(body);
    return dynamic_cast<Enemy*>(object) || dynamic_cast<Laser*>(object) || dynamic_cast<LaserLine*>(object) ||
           dynamic_cast<LaserWheel*>(object) || dynamic_cast<Blade*>(object) ||
           dynamic_cast<Precipice*>(object);
}

// What the placed ball overlaps (shrunk by a point, so that a ball set down exactly on a floor
// does not count), by name; empty when nothing.
std::string overlapped(Level& level) {
    rbBody* ball = level.playerBody();
    const rbFixture* own = ball->GetFixtureList();
    rbCircleShape probe;
    probe.m_radius = own->GetShape()->m_radius - 1.0f / kPointsPerMetre;
    std::string what;
    for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext()) {
        if (b == ball || b->m_levelFrame) continue;
        const bool hazard = deadly(level, b);
        if (!hazard && b->GetType() != rb_staticBody) continue;
        for (rbFixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor() && !hazard) continue;
            bool hit = false;
            for (int child = 0; child < f->GetShape()->GetChildCount() && !hit; ++child)
                hit = rbTestOverlap(&probe, 0, f->GetShape(), child, ball->GetTransform(), b->GetTransform());
            if (!hit) continue;
            what += (what.empty() ? "" : ", ") + nameOfBody(b) + (hazard ? " (deadly)" : "");
            break;
        }
    }
    return what;
}

// +1 where the world's gravity pulls down, -1 where the level has turned it upside down.
float upOf(Level& level) {
    return level.world->GetGravity().y > 0 ? -1.0f : 1.0f;
}

// The ball rests on something that carries it: a touching contact whose normal points at it
// against gravity as it was at the restart (`upward`, as upOf gives it).
bool standing(Level& level, float upward) {
    rbBody* ball = level.playerBody();
    for (rbContactEdge* e = ball->GetContactList(); e; e = e->next) {
        rbContact* c = e->contact;
        if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
        rbWorldManifold m;
        c->GetWorldManifold(&m);
        const float up = c->GetFixtureA()->GetBody() == ball ? -m.normal.y : m.normal.y;
        if (up * upward > 0.5f) return true;
    }
    return false;
}

// How far above (+) or below (-) the ground's top a pole's foot stands, in points, searching
// 200 points either way; false when the foot is in rock or over air all that way. Above is
// against gravity: in a world upside down the ground is the roof.
bool footAboveGround(Level& level, const gx::GxPoint& foot, float* gap) {
    const float up = upOf(level);
    const auto solid = [&level, &foot, up](float dy) {
        return level.isInRock(rbVec2(foot.x / kPointsPerMetre, (foot.y + up * dy) / kPointsPerMetre));
    };
    if (solid(-0.5f)) {
        for (float dy = 0.5f; dy <= 200.0f; dy += 1.0f) {
            if (!solid(dy)) {
                *gap = -dy;
                return true;
            }
        }
        return false;
    }
    for (float dy = 1.5f; dy <= 200.0f; dy += 1.0f) {
        if (solid(-dy)) {
            *gap = dy - 1.0f;
            return true;
        }
    }
    return false;
}

// The foot of check-point K's pole as drawn: the check-point's pole sprite, the one nearest its
// place.
bool poleFoot(Level& level, int checkPoint, gx::GxPoint* foot) {
    gx::GxSpriteFrame* stick =
        gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("checkStick");
    const gx::GxPoint p = level.checkPoints[static_cast<size_t>(checkPoint)];
    gx::GxArray* children = level.getChildren();
    float best = 1.0e9f;
    for (uint32_t k = 0; children && k < children->count(); ++k) {
        auto* sprite = dynamic_cast<gx::GxSprite*>(static_cast<gx::GxNode*>(children->objectAtIndex(k)));
        if (!sprite || !stick || !sprite->isFrameDisplayed(stick)) continue;
        const gx::GxPoint at = sprite->getPosition();
        const float d = std::fabs(at.x - p.x) + std::fabs(at.y - p.y);
        if (d < best) {
            best = d;
            *foot = gx::GxPoint(at.x, at.y - sprite->getAnchorPoint().y * sprite->getContentSize().height *
                                                 sprite->getScaleY());
        }
    }
    return best < 1.0e9f;
}

// Long enough for an idle ball that is lost at once to be restarted 9 times.
constexpr int kIdleRunFrames = 60 * 60;

class RestartPlacesTest : public kxtest::BundleLevelTest, public ::testing::WithParamInterface<int> {
protected:
    // Played with restarts; the achievements it reports are left in host_.achievements.
    RunOutcome runIdle(const Replay& replay) {
        host_.achievements.clear();
        RunOptions options;
        options.extraFrames = 0;
        options.maxRetries = 9;
        options.makeLevel = [](int n) { return makeRunnerLevel(n, nullptr); };
        return LevelRunner(host_, options).run(replay);
    }
};

TEST_P(RestartPlacesTest, EveryRestartPutsTheBallOnGroundAndThePoleOnIt) {
    const int level = GetParam();
    kxlevels::LevelDesign design;
    std::string error;
    ASSERT_TRUE(kxtest::loadLevelDesign(level, &design, &error)) << error;
    for (int checkPoint = 0; checkPoint <= static_cast<int>(design.checks.size()); ++checkPoint) {
        std::string overlaps, pole;
        gx::GxPoint placed;
        float drop = 0.0f, up = 1.0f;
        bool landed = false;
        int lostIn = -1, freeFrom = -1;  // the first frame the ball may move (after a teleport's arrival)
        const RunOutcome out = play(
            level, checkPoint, kLandingFrames + 90,
            [&](Level& built) {
                placed = built.player->node->getPosition();
                up = upOf(built);
                overlaps = overlapped(built);
                if (checkPoint == 0) return;
                gx::GxPoint foot;
                float gap = 0.0f;
                if (!poleFoot(built, checkPoint, &foot)) {
                    pole = "no pole is drawn";
                } else if (!footAboveGround(built, foot, &gap)) {
                    pole = "its pole's foot has no ground within 200 points";
                } else if (std::fabs(gap) > kPoleFootSlackPoints) {
                    char text[96];
                    std::snprintf(text, sizeof text, "its pole's foot stands %.1f points %s the ground's top",
                                  static_cast<double>(std::fabs(gap)), gap < 0 ? "below" : "above");
                    pole = text;
                }
            },
            [&](int frame, Level& built) {
                if (lostIn < 0 && built.state == kLevelLost) lostIn = frame;
                const rbBody* ball = built.playerBody();
                if (freeFrom < 0 && ball && ball->GetType() == rb_dynamicBody) freeFrom = frame;
                if (freeFrom < 0 || frame >= freeFrom + kLandingFrames) return;
                if (!landed && ball && built.player->node && standing(built, up)) {
                    landed = true;
                    drop = up * (placed.y - built.player->node->getPosition().y);
                }
            });
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        char where[96];
        std::snprintf(where, sizeof where,
                      "level %02d check-point %d: the ball placed at (%ld, %ld) map units", level, checkPoint,
                      std::lround(placed.x / 1.6f), std::lround((768.0f - placed.y) / 1.6f));
        if (kxtest::listedCheckPoint(kxtest::kRestartPlacesAmiss, level, checkPoint)) {
            const bool fine =
                overlaps.empty() && lostIn < 0 && landed && drop <= kShortDropPoints && pole.empty();
            EXPECT_FALSE(fine) << where << " passes: take it off kRestartPlacesAmiss";
            continue;
        }
        EXPECT_TRUE(overlaps.empty()) << where << " overlaps " << overlaps;
        EXPECT_LT(lostIn, 0) << where << " is lost in frame " << lostIn << " without input";
        EXPECT_TRUE(landed) << where << " meets no ground in its first second";
        EXPECT_LE(drop, kShortDropPoints)
            << where << " falls " << std::lround(drop) << " points before it meets ground";
        EXPECT_TRUE(pole.empty()) << "level " << level << " check-point " << checkPoint << ": " << pole;
    }
}

TEST_P(RestartPlacesTest, AnIdleBallLivesFiveSecondsAtEveryStart) {
    const int level = GetParam();
    kxlevels::LevelDesign design;
    std::string error;
    ASSERT_TRUE(kxtest::loadLevelDesign(level, &design, &error)) << error;
    for (int start = 0; start <= static_cast<int>(design.checks.size()); ++start) {
        int lostIn = -1;
        gx::GxPoint at;
        const RunOutcome out = play(level, start, kIdleFrames, nullptr, [&](int frame, Level& built) {
            if (lostIn >= 0) return;
            if (built.player->node) at = built.player->node->getPosition();
            if (built.state == kLevelLost) lostIn = frame;
        });
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        const kxlevels::LevelDesign::Ambush* ambush = design.ambushAt(start);
        if (ambush) {
            EXPECT_GE(lostIn, 0) << "level " << level << " start " << start
                                 << " names an ambush, yet an idle ball lives 5 s there: take it off";
            continue;
        }
        if (kxtest::listedCheckPoint(kxtest::kIdleStartsLost, level, start)) {
            EXPECT_GE(lostIn, 0) << "level " << level << " start " << start
                                 << ": an idle ball lives 5 s there: take it off kIdleStartsLost";
            continue;
        }
        EXPECT_LT(lostIn, 0) << "level " << level << " start " << start << ": an idle ball is lost in frame "
                             << lostIn << " at x " << std::lround(at.x / 1.6f) << ", y "
                             << std::lround((768.0f - at.y) / 1.6f) << " (map units)";
    }
}

// A player who touches nothing, restarted after every loss (up to 9 times, as the game offers),
// earns no points and no achievement the game gives for it: every one such a run reports is one
// the game holds back until the player has given input (achievementNeedsPlay).
TEST_P(RestartPlacesTest, IdleRunsEarnNoPointsAndOnlyAchievementsThatWaitForPlay) {
    const int level = GetParam();
    kxlevels::LevelDesign design;
    std::string error;
    ASSERT_TRUE(kxtest::loadLevelDesign(level, &design, &error)) << error;
    {
        // The level notes the first press of a control.
        Replay pressed;
        pressed.level = level;
        pressed.append(ControlState{}, 30);
        ControlState right;
        right.right = true;
        pressed.append(right, 1);
        host_.session() = LevelSession();
        ASSERT_TRUE(runIdle(pressed).refused.empty());
        EXPECT_TRUE(host_.session().playedInput);
    }
    for (int start = 0; start <= static_cast<int>(design.checks.size()); ++start) {
        Replay idle;
        idle.level = level;
        idle.checkPoint = start;
        idle.append(ControlState{}, kIdleRunFrames);
        host_.session() = LevelSession();
        const RunOutcome out = runIdle(idle);
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        EXPECT_FALSE(host_.session().playedInput) << "a run without input counts as played";
        EXPECT_EQ(out.score, 0) << "level " << level << " start " << start
                                << ": an idle run earns points after " << out.retries << " restarts";
        for (const int id : host_.achievements) {
            EXPECT_TRUE(achievementNeedsPlay(id))
                << "level " << level << " start " << start << ": an idle run earns achievement " << id
                << " after " << out.retries << " restarts";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, RestartPlacesTest, ::testing::ValuesIn(kxtest::everyLevelNumber()),
                         kxtest::levelTestName);

}  // namespace
