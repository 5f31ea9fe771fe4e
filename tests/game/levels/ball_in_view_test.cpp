// The view frames the whole ball in the boss halls, taller than a wide screen: in level 60's
// hall while the boss pushes an idle ball to the left wall and gravity turned up carries it to
// the ceiling and back, and in level 75's while the ball leaps above the top edge of the cropped
// hall in the fight, without the view's move changing where the hall's cage stops (played
// headless as the level checks play it). The ball after every restart is held to the same in the
// restart-place checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/core/level_session.h"
#include "game/level/level.h"
#include "game/objects/bosses/boss_5.h"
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
        Replay idle;
        idle.level = level;
        idle.mode = 0;
        idle.checkPoint = k;
        idle.append(ControlState{}, frames);
        return strays(idle, shape);
    }

    // The same over a replay's input.
    std::string strays(const Replay& replay, const Shape& shape) {
        screen(1024.0f, shape.height);
        host_.session() = LevelSession();
        int first = -1, off = 0, seen = 0;
        char where[160] = "";
        const RunOutcome played = run(replay, 0, nullptr, [&](int frame, Level& built) {
            rbBody* ball = built.playerBody();
            gx::GxNode* node = built.player ? built.player->node : nullptr;
            if (built.state != kLevelPlaying || !ball || !node || !node->isVisible()) return;
            ++seen;
            const float r = ball->GetFixtureList()->GetShape()->m_radius * kPointsPerMetre * node->getScale();
            // Where the ball's frame draws its round (about the frame's middle), which turns with it.
            const gx::GxSize box = node->getContentSize();
            const gx::GxPoint drawn = node->convertToWorldSpace(gx::GxPoint(box.width / 2, box.height / 2));
            const gx::GxPoint at(drawn.x, drawn.y);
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
        if (!played.refused.empty()) return played.refused;
        if (first < 0) return "";
        return std::string(shape.name) + ": " + where + ", off in " + std::to_string(off) + " of " +
               std::to_string(seen) + " frames";
    }
};

class Level60HallTest : public BallInViewTest {};

// Left alone in level 60 from its start, the ball is pushed to the left wall by the boss and
// carried to the ceiling and back by the gravity pads the boss lands on, until a laser takes it
// (28 s): its round is drawn wholly on the screen throughout, wherever it has rolled to.
TEST_F(Level60HallTest, AnIdleBallPushedAboutTheHallStaysInView) {
    for (const Shape& shape : {k43, k169, k219})
        EXPECT_EQ(strays(60, 0, shape, 28 * 60), "") << "level 60 from its start";
}

class Level75HallTest : public BallInViewTest {
protected:
    // Where the cage of the finale stands after 12 s at check-point 2 on a 21:9 screen (metres),
    // with the ball left alone on the floor, or held up under the hall's top edge, where the view
    // must follow it; and whether the ball stood wholly on the screen throughout.
    float cageStop(bool ballUp, bool* ballInView) {
        screen(1024.0f, k219.height);
        host_.session() = LevelSession();
        float cageY = -1.0f;
        *ballInView = true;
        const RunOutcome run = play(75, 2, 12 * 60, nullptr, [&](int, Level& built) {
            auto* boss = dynamic_cast<Boss5*>(built.boss);
            rbBody* ball = built.playerBody();
            if (!boss || !ball || !built.player->node) return;
            const float r = ball->GetFixtureList()->GetShape()->m_radius * kPointsPerMetre;
            const float y = ball->GetPosition().y * kPointsPerMetre + built.getPositionY();
            if (y - r < -kSlack || y + r > k219.height + kSlack) *ballInView = false;
            // Held there from the next frame on, as a ball a player keeps up would be.
            if (ballUp) {
                const float top = built.frame.origin.y + built.frame.size.height - 60.0f;
                ball->SetTransform(rbVec2(512.0f / kPointsPerMetre, top / kPointsPerMetre), 0.0f);
                ball->SetLinearVelocity(rbVec2(0.0f, 0.0f));
            }
            if (boss->props.cageBody) cageY = boss->props.cageBody->GetPosition().y;
        });
        screen(1024.0f, 768.0f);
        EXPECT_TRUE(run.refused.empty()) << run.refused;
        EXPECT_FALSE(run.lost) << "the ball was lost in the finale";
        return cageY;
    }
};

// A screen shorter than 4:3 crops the hall from the top; in the fight the ball leaps from the
// stairs above that edge, and the view follows it up and back down, through the boss's landings
// that shake the hall (the committed start replay of the leaping phase, which plays the same on
// every screen).
TEST_F(Level75HallTest, ALeapingBallStaysInViewOnScreensThatCropTheHall) {
    Replay committed;
    std::string error;
    ASSERT_TRUE(kxtest::loadCommittedReplay(75, "check1", &committed, &error)) << error;
    // Its first 15 s: the leaps from both stairs, and landings while the ball is up.
    Replay leaps = committed;
    leaps.runs.clear();
    for (int f = 0; f < 15 * 60; ++f) leaps.append(committed.inputAt(f));
    for (const Shape& shape : {k169, k219}) EXPECT_EQ(strays(leaps, shape), "") << "level 75 check-point 1";
}

// The cage comes down to a height measured from the hall as placed: a view that has followed the
// ball up does not change where it stops (the fight plays the same whether the ball is framed).
TEST_F(Level75HallTest, TheCageStopsWhereTheHallSaysWhereverTheViewFollowsTheBall) {
    bool inView = false;
    const float resting = cageStop(false, &inView);
    EXPECT_TRUE(inView) << "the ball on the floor";
    const float ballUp = cageStop(true, &inView);
    EXPECT_TRUE(inView) << "the ball held under the hall's top edge";
    ASSERT_GT(resting, 0.0f) << "no cage in the finale";
    EXPECT_EQ(ballUp, resting) << "the cage's stop moved with the view";
}

}  // namespace
