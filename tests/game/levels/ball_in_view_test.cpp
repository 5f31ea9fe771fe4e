// The view frames the whole ball, built and played headless as the level checks play it:
// - after every restart (the level's start, each check-point of its file, each phase of a boss's
//   fight), from the first frame the level is shown and for its first seconds, on a 4:3 screen
//   and on the widest design area (19.5:9, which a 21:9 window shows between bars);
// - in level 60's hall, taller than a wide screen, while the boss pushes an idle ball to the left
//   wall and gravity turned up carries it to the ceiling and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/level_session.h"
#include "game/level/level.h"
#include "game/objects/bosses/boss_box.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/shape.h"
#include "tests/game/levels/bundle_level_fixture.h"

namespace {

struct Shape {
    const char* name;
    float height;  // of the design area, 1024 points wide
};
const Shape k43{"4:3", 768.0f};
const Shape k169{"16:9", 576.0f};
const Shape k219{"21:9", 1024.0f * 9.0f / 19.5f};

// How far (points) the ball's edge may stray past the screen's: a pixel's rounding.
constexpr float kSlack = 1.0f;
// The first seconds after a restart.
constexpr int kRestartFrames = 180;

class BallInViewTest : public kxtest::BundleLevelTest, public ::testing::WithParamInterface<int> {
protected:
    // Every place a restart can put the ball in the level as built: 0 (its start), each
    // check-point of its file and each check-point a boss's fight sets.
    std::vector<int> restartPlaces(int level) {
        int last = 0;
        host_.session() = LevelSession();
        play(
            level, 0, 0,
            [&last](Level& built) {
                last = static_cast<int>(built.checkPoints.size()) - 1;
                if (const auto* fight = dynamic_cast<const BossBox*>(built.boss)) {
                    for (int s = kBossIntro; s <= kBossFinale; ++s)
                        last = std::max(last, fight->checkPointOfState(static_cast<BossState>(s)));
                }
            },
            nullptr);
        std::vector<int> places;
        for (int k = 0; k <= last; ++k) places.push_back(k);
        return places;
    }

    // Plays `frames` idle frames at check-point k on a screen of that shape; empty when the ball
    // stood wholly on the screen in every frame it was in play, else where it first strayed.
    std::string strays(int level, int k, const Shape& shape, int frames) {
        screen(1024.0f, shape.height);
        host_.session() = LevelSession();
        int first = -1, off = 0, seen = 0;
        char where[160] = "";
        const RunOutcome run = play(level, k, frames, nullptr, [&](int frame, Level& built) {
            rbBody* ball = built.playerBody();
            gx::GxNode* node = built.player ? built.player->node : nullptr;
            if (built.state != kLevelPlaying || !ball || !node || !node->isVisible()) return;
            ++seen;
            const float r = ball->GetFixtureList()->GetShape()->m_radius * kPointsPerMetre * node->getScale();
            const gx::GxPoint at(node->getPositionX() + built.getPositionX(),
                                 node->getPositionY() + built.getPositionY());
            if (at.x - r >= -kSlack && at.y - r >= -kSlack && at.x + r <= 1024.0f + kSlack &&
                at.y + r <= shape.height + kSlack)
                return;
            ++off;
            if (first >= 0) return;
            first = frame;
            std::snprintf(where, sizeof where, "the ball's centre at (%.0f, %.0f) on the screen in frame %d",
                          static_cast<double>(at.x), static_cast<double>(at.y), frame);
        });
        screen(1024.0f, 768.0f);
        if (!run.refused.empty()) return run.refused;
        if (first < 0) return "";
        return std::string(shape.name) + ": " + where + ", off in " + std::to_string(off) + " of " +
               std::to_string(seen) + " frames";
    }
};

TEST_P(BallInViewTest, TheWholeBallIsInViewFromTheFirstFrameAfterEveryRestart) {
    const int level = GetParam();
    for (const int k : restartPlaces(level)) {
        for (const Shape& shape : {k43, k219}) {
            EXPECT_EQ(strays(level, k, shape, kRestartFrames), "")
                << "level " << level << " start " << k << " (screen y up from its bottom)";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, BallInViewTest, ::testing::ValuesIn(kxtest::everyLevelNumber()),
                         kxtest::levelTestName);

class Level60HallTest : public BallInViewTest {};

// Left alone in level 60, the ball is pushed to the left wall by the boss and carried to the
// ceiling and back by the gravity pads the boss lands on, until a laser takes it (28 s).
TEST_F(Level60HallTest, AnIdleBallPushedAboutTheHallStaysInView) {
    for (const Shape& shape : {k43, k169, k219})
        EXPECT_EQ(strays(60, 0, shape, 28 * 60), "") << "level 60 from its start";
}

}  // namespace
