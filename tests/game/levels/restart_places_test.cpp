// Where a restart puts the ball, for every place a restart can put it in every level (0: the
// level's start, K: a restart at check-point K, as after a loss past it; the list comes from the
// level as built, so a boss's phases and a script's check-points are in it), built in normal mode
// as the game builds it:
// - the ball, where it is placed, overlaps no static shape and nothing deadly;
// - with no input it comes down onto ground within a short drop, in its first second;
// - the check-point's pole stands on the ground: its foot neither in the rock nor over air;
// - with no input for 12 s the ball is not lost, in the world the restart gives (its gravity, a
//   boss's phase), unless the level's source names an ambush there (an enemy meant to threaten a
//   waiting ball at once);
// - a check-point is taken only in the gravity its restart gives, so that a restart hands out no
//   turn of gravity the run that set it had not earned;
// - the ball stands wholly on the screen from the first frame after the restart, at 4:3 and 21:9.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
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
constexpr int kIdleFrames = 600;
// An idle ball is held to outliving its ten seconds by two more: one lost just past them is one a
// player who looked away for a moment still meets.
constexpr int kIdleLifeFrames = kIdleFrames + 120;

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
    // Played with `held` shut and restarts, as the level checks play a held gate, `afterFrame`
    // seeing every frame; a fresh session's.
    RunOutcome runHeld(const Replay& replay, std::vector<std::string> held, int retries,
                       std::function<void(int, Level&)> afterFrame) {
        host_.session() = LevelSession();
        host_.achievements.clear();
        RunOptions options;
        options.extraFrames = 600;
        options.maxRetries = retries;
        options.stallSeconds = 10.0f;
        options.held = std::move(held);
        options.makeLevel = [](int n) { return makeRunnerLevel(n, nullptr); };
        options.afterFrame = std::move(afterFrame);
        return LevelRunner(host_, options).run(replay);
    }
};

TEST_P(RestartPlacesTest, EveryRestartPutsTheBallOnGroundAndThePoleOnIt) {
    const int level = GetParam();
    for (const int checkPoint : restartPlaces(level)) {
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
                // A pole stands at each of the file's check-points; a boss's phase or a script's
                // return restarts where no pole is drawn.
                if (checkPoint == 0 || checkPoint >= static_cast<int>(built.checkPoints.size())) return;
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

TEST_P(RestartPlacesTest, AnIdleBallLivesTwelveSecondsAtEveryRestartPlace) {
    const int level = GetParam();
    kxlevels::LevelDesign design;
    std::string error;
    ASSERT_TRUE(kxtest::loadLevelDesign(level, &design, &error)) << error;
    for (const int start : restartPlaces(level)) {
        int lostIn = -1;
        gx::GxPoint at;
        // Each restart as a fresh game's: what a run before it did is not remembered.
        host_.session() = LevelSession();
        const RunOutcome out = play(level, start, kIdleLifeFrames, nullptr, [&](int frame, Level& built) {
            if (lostIn >= 0) return;
            if (built.player->node) at = built.player->node->getPosition();
            if (built.state == kLevelLost) lostIn = frame;
        });
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        const kxlevels::LevelDesign::Ambush* ambush = design.ambushAt(start);
        if (ambush) {
            EXPECT_GE(lostIn, 0) << "level " << level << " start " << start
                                 << " names an ambush, yet an idle ball lives 12 s there: take it off";
            continue;
        }
        if (kxtest::listedCheckPoint(kxtest::kIdleStartsLost, level, start)) {
            EXPECT_GE(lostIn, 0) << "level " << level << " start " << start
                                 << ": an idle ball lives 12 s there: take it off kIdleStartsLost";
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
    for (const int start : restartPlaces(level)) {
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

// A restart hands out nothing the run that set its check-point had not earned: each check-point is
// taken in the gravity a restart there gives. Taken in another (a ball thrown upside down through
// a check-point whose restart stands it the right way up, or the reverse), a loss just after it
// would turn gravity for free. Checked on every run the levels' replays make: the normal replay,
// each check-point's start replay and the normal replay with each gate held (with restarts, as a
// player retries), every check-point they set; each must also be a place the level lists for a
// restart.
TEST_P(RestartPlacesTest, EveryCheckPointIsTakenInTheGravityItsRestartGives) {
    const int level = GetParam();
    kxlevels::LevelDesign design;
    std::string error;
    ASSERT_TRUE(kxtest::loadLevelDesign(level, &design, &error)) << error;
    const std::vector<int> places = restartPlaces(level);
    const int last = places.back();
    // The pull each restart gives: the world as the level is built there (a pad the ball then
    // touches turns it in play, as it would have for the run that set the check-point).
    std::vector<float> restartUp(places.size(), 1.0f);
    for (const int k : places) {
        host_.session() = LevelSession();
        const RunOutcome out = play(
            level, k, 0, [&](Level& built) { restartUp[static_cast<size_t>(k)] = upOf(built); }, nullptr);
        ASSERT_TRUE(out.refused.empty()) << out.refused;
    }
    struct Run {
        std::string name;
        Replay replay;
        std::vector<std::string> held;
    };
    std::vector<Run> runs;
    Replay normal;
    ASSERT_TRUE(kxtest::loadCommittedReplay(level, "normal", &normal, &error)) << error;
    runs.push_back({"the normal replay", normal, {}});
    const std::vector<Replay> starts = kxtest::checkPointStartReplays(level, last);
    for (int k = 1; k <= last; ++k) {
        if (starts[static_cast<size_t>(k)].frameCount() > 0)
            runs.push_back(
                {"check-point " + std::to_string(k) + "'s start replay", starts[static_cast<size_t>(k)], {}});
    }
    for (const kxlevels::LevelDesign::Gate& gate : design.gates)
        runs.push_back({"the normal replay with gate " + kxtest::gateEntries(gate.entries) + " held", normal,
                        gate.entries});
    // The first run to take each check-point in another gravity than its restart's, by check-point.
    std::vector<std::string> amiss(static_cast<size_t>(last) + 1);
    std::string unlisted;
    for (const Run& run : runs) {
        int taken = run.replay.checkPoint;
        const RunOutcome out = runHeld(
            run.replay, run.held, run.held.empty() ? 0 : kxtest::kRestarts, [&](int frame, Level& built) {
                const int now = built.session().checkPoint;
                for (int k = taken + 1; k <= now; ++k) {
                    if (k > last) {
                        unlisted += "\n  " + run.name + " sets check-point " + std::to_string(k) +
                                    " in frame " + std::to_string(frame);
                        continue;
                    }
                    const float up = upOf(built);
                    std::string& first = amiss[static_cast<size_t>(k)];
                    if (up == restartUp[static_cast<size_t>(k)] || !first.empty()) continue;
                    first = run.name + " takes it with gravity " + (up > 0 ? "down" : "up") + " in frame " +
                            std::to_string(frame) + "; its restart gives gravity " + (up > 0 ? "up" : "down");
                }
                taken = std::max(taken, now);
            });
        ASSERT_TRUE(out.refused.empty()) << run.name << ": " << out.refused;
    }
    EXPECT_TRUE(unlisted.empty()) << "level " << level << " lists restart places up to check-point " << last
                                  << " only, yet" << unlisted;
    for (const int k : places) {
        const std::string& what = amiss[static_cast<size_t>(k)];
        if (kxtest::listedCheckPoint(kxtest::kRestartsInAnotherGravity, level, k)) {
            EXPECT_FALSE(what.empty()) << "level " << level << " check-point " << k
                                       << " is taken in its restart's gravity: take it off "
                                          "kRestartsInAnotherGravity";
            continue;
        }
        EXPECT_TRUE(what.empty()) << "level " << level << " check-point " << k << ": " << what;
    }
}

// The ball is framed after every restart: from the first frame the level is shown after it, and
// while it waits there (10 s), the ball stands wholly on the screen, at 4:3 and at 21:9 (which
// shows the widest design area, 19.5:9, between bars).
TEST_P(RestartPlacesTest, TheBallIsWhollyInViewFromTheFirstFrameAfterEveryRestart) {
    const int level = GetParam();
    struct Shape {
        const char* name;
        float height;  // of the 1024 points wide design area
    };
    const Shape shapes[] = {{"4:3", 768.0f}, {"21:9", 1024.0f * 9.0f / 19.5f}};
    const std::vector<int> places = restartPlaces(level);
    for (const int k : places) {
        std::string out;
        for (const Shape& shape : shapes) {
            screen(1024.0f, shape.height);
            int firstOff = -1, lastOff = -1, framesOff = 0, framesSeen = 0;
            gx::GxRect seen;
            host_.session() = LevelSession();
            const RunOutcome run = play(level, k, kIdleFrames, nullptr, [&](int frame, Level& built) {
                if (built.state != kLevelPlaying || !built.player || !built.player->node) return;
                rbBody* ball = built.playerBody();
                gx::GxNode* node = built.player->node;
                if (!ball || !node->getParent()) return;
                ++framesSeen;
                const float r = ball->GetFixtureList()->GetShape()->m_radius * kPointsPerMetre;
                const gx::GxPoint at = node->getPosition();
                const gx::GxPoint a = node->getParent()->convertToWorldSpace(gx::GxPoint(at.x - r, at.y - r));
                const gx::GxPoint b = node->getParent()->convertToWorldSpace(gx::GxPoint(at.x + r, at.y + r));
                const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
                const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
                if (x0 >= -1 && y0 >= -1 && x1 <= 1024.0f + 1 && y1 <= shape.height + 1) return;
                ++framesOff;
                lastOff = frame;
                if (firstOff >= 0) return;
                firstOff = frame;
                seen = gx::GxRect(x0, y0, x1 - x0, y1 - y0);
            });
            ASSERT_TRUE(run.refused.empty()) << run.refused;
            if (firstOff < 0) continue;
            char text[200];
            std::snprintf(
                text, sizeof text,
                "%s%s (%.0f points high): the ball at (%.0f, %.0f)-(%.0f, %.0f) in frame %d, off in %d "
                "of %d frames up to %d",
                out.empty() ? "" : "; ", shape.name, static_cast<double>(shape.height),
                static_cast<double>(seen.origin.x), static_cast<double>(seen.origin.y),
                static_cast<double>(seen.origin.x + seen.size.width),
                static_cast<double>(seen.origin.y + seen.size.height), firstOff, framesOff, framesSeen,
                lastOff);
            out += text;
        }
        screen(1024.0f, 768.0f);
        if (kxtest::listedCheckPoint(kxtest::kRestartsOutOfView, level, k)) {
            EXPECT_FALSE(out.empty()) << "level " << level << " start " << k
                                      << ": the ball stays in view: take it off kRestartsOutOfView";
            continue;
        }
        EXPECT_TRUE(out.empty()) << "level " << level << " start " << k
                                 << ", off the screen (1024 points wide, y up from its bottom): " << out;
    }
}

INSTANTIATE_TEST_SUITE_P(All, RestartPlacesTest, ::testing::ValuesIn(kxtest::everyLevelNumber()),
                         kxtest::levelTestName);

}  // namespace
