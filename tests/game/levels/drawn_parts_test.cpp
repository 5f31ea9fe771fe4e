// What is drawn stays on what it shows, over the levels' own replays: every hammer's head hangs
// on a rod from its patch through the whole fall and rise, and every conveyor belt shows its
// strip over its own body, never beside it, with its arrows pointing the way it pushes.
// Each level is the real one from the bundle, played headless at 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/level/level_values.h"
#include "game/objects/conveer.h"
#include "game/objects/hammer.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/shape.h"
#include "physics/world.h"
#include "tests/game/levels/bundle_level_fixture.h"

namespace {

std::string replayPath(int level) {
    const std::string here = __FILE__;
    char name[48];
    std::snprintf(name, sizeof name, "/replays/level_%02d_normal.replay", level);
    return here.substr(0, here.find_last_of('/')) + name;
}

template <class T>
std::vector<T*> objectsOf(Level& level) {
    std::vector<T*> found;
    for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext()) {
        if (T* object = dynamic_cast<T*>(level.objectOfBody(b))) found.push_back(object);
    }
    return found;
}

// A body's extent across, in the level's points.
std::pair<float, float> bodySpan(rbBody* body) {
    rbAABB box;
    body->GetFixtureList()->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
    return {box.lowerBound.x * kPointsPerMetre, box.upperBound.x * kPointsPerMetre};
}

class DrawnPartsTest : public kxtest::BundleLevelTest {
protected:
    void playReplay(int level, std::function<void(int, Level&)> eachFrame) {
        Replay replay;
        std::string error;
        ASSERT_TRUE(Replay::load(replayPath(level), &replay, &error)) << error;
        const RunOutcome out = run(replay, 0, nullptr, std::move(eachFrame));
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        EXPECT_TRUE(out.missing.empty()) << out.summary();
    }
};

// The drawn rod reaches from inside the patch's picture down to the head's drawn top in every
// frame; the tolerance is a few points.
TEST_F(DrawnPartsTest, EveryHammerHeadHangsOnItsRodFromItsPatchThroughTheFallAndRise) {
    constexpr float kNear = 2.0f;
    for (int number : {37, 40, 42, 45}) {
        SCOPED_TRACE("level " + std::to_string(number));
        int hammers = 0, apart = 0;
        float longest = 0, worst = 0;
        std::string firstApart;
        playReplay(number, [&](int frame, Level& level) {
            const std::vector<Hammer*> all = objectsOf<Hammer>(level);
            hammers = std::max(hammers, static_cast<int>(all.size()));
            for (Hammer* h : all) {
                ASSERT_NE(h->patch, nullptr);
                ASSERT_NE(h->rod, nullptr);
                const gx::GxRect head = h->node->boundingBox(), patch = h->patch->boundingBox();
                float gap = 0;
                if (h->rod->isVisible()) {
                    const gx::GxRect rod = h->rod->boundingBox();
                    longest = std::max(longest, rod.size.height);
                    gap =
                        std::max(std::fabs(rod.getMinY() - head.getMaxY()),
                                 std::max(rod.getMaxY() - patch.getMaxY(), patch.getMinY() - rod.getMaxY()));
                    const float across =
                        head.getMinX() + head.size.width / 2 - (rod.getMinX() + rod.size.width / 2);
                    gap = std::max(gap, std::fabs(across));
                } else {
                    gap = std::max(0.0f, patch.getMinY() - head.getMaxY());
                }
                worst = std::max(worst, gap);
                if (gap > kNear && apart++ == 0) firstApart = "frame " + std::to_string(frame);
            }
        });
        EXPECT_GT(hammers, 0);
        EXPECT_EQ(apart, 0) << "head and rod apart by up to " << worst << " points, first at " << firstApart;
        // The heads did fall: the rods were drawn long.
        EXPECT_GT(longest, 50.0f);
    }
}

// Every belt of every level with one: the strip covers the belt's span in every frame, the
// span is the belt body's, and the arrows point the way the belt's surface moves.
TEST_F(DrawnPartsTest, EveryBeltsStripStaysOnItsBodyWithArrowsPointingItsWay) {
    constexpr float kNear = 2.0f;
    for (int number : {33, 34, 35, 36, 37, 39, 41, 43}) {
        SCOPED_TRACE("level " + std::to_string(number));
        int belts = 0, uncovered = 0, offBody = 0, wrongWay = 0, framesPushingLeft = 0;
        float worst = 0;
        playReplay(number, [&](int, Level& level) {
            const std::vector<Conveer*> all = objectsOf<Conveer>(level);
            belts = std::max(belts, static_cast<int>(all.size()));
            for (Conveer* c : all) {
                ASSERT_NE(c->belt, nullptr);
                const gx::GxRect strip = c->belt->boundingBox(), shown = c->beltClip;
                const float hole =
                    std::max(strip.getMinX() - shown.getMinX(), shown.getMaxX() - strip.getMaxX());
                worst = std::max(worst, hole);
                if (hole > 0.5f) ++uncovered;
                const auto [left, right] = bodySpan(c->body);
                if (std::fabs(shown.getMinX() - left) > kNear || std::fabs(shown.getMaxX() - right) > kNear)
                    ++offBody;
                if (c->speed == 0.0f) continue;
                if (c->speed < 0) ++framesPushingLeft;
                if ((c->belt->getScaleX() > 0) != (c->speed > 0)) ++wrongWay;
            }
        });
        EXPECT_GT(belts, 0);
        EXPECT_EQ(uncovered, 0) << "the strip left up to " << worst << " points of its belt bare";
        EXPECT_EQ(offBody, 0) << "frames with the strip shown off its belt's body";
        EXPECT_EQ(wrongWay, 0) << "frames with arrows against the belt's way (" << framesPushingLeft
                               << " belt-frames pushing left)";
    }
}

}  // namespace
