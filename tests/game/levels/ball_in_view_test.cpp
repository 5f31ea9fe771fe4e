// The view frames the whole ball in level 60's hall, taller than a wide screen, while the boss
// pushes an idle ball to the left wall and gravity turned up carries it to the ceiling and back
// (played headless as the level checks play it). The ball after every restart is held to the same
// in the restart-place checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/core/level_session.h"
#include "game/level/level.h"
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
const Shape k219{"21:9", 1024.0f * 9.0f / 19.5f};  // the widest design area, between bars

// How far (points) the ball's edge may stray past the screen's: a pixel's rounding.
constexpr float kSlack = 1.0f;

class BallInViewTest : public kxtest::BundleLevelTest {
protected:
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

class Level60HallTest : public BallInViewTest {};

// Left alone in level 60, the ball is pushed to the left wall by the boss and carried to the
// ceiling and back by the gravity pads the boss lands on, until a laser takes it (28 s).
TEST_F(Level60HallTest, AnIdleBallPushedAboutTheHallStaysInView) {
    for (const Shape& shape : {k43, k169, k219})
        EXPECT_EQ(strays(60, 0, shape, 28 * 60), "") << "level 60 from its start";
}

}  // namespace
