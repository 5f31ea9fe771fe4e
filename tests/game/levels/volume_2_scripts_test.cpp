// The scripts of volume 2's levels where a replay does not show them, on the bundle's own level
// files: level 17's achievement for two roll-box kills with no jump between them, level 24's saw
// that waits for its button, level 26's ninja that comes back while the second door's button is
// up, and level 27's sleeping ninja that wakes only past check-point 1 or in time attack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "engine/scene/node.h"
#include "game/level/level.h"
#include "game/objects/blade.h"
#include "game/objects/button.h"
#include "game/objects/enemy.h"
#include "game/objects/ninja_box.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/world.h"
#include "tests/game/levels/bundle_level_fixture.h"

namespace {

class Volume2ScriptsTest : public kxtest::BundleLevelTest {
protected:
    // Plays `frames` frames of level `n` without input, calling `afterFrame` after every frame.
    RunOutcome play(int n, int mode, int checkPoint, int frames, std::function<void(int, Level&)> afterFrame,
                    std::function<void(Level&)> afterBuild = nullptr) {
        Replay replay;
        replay.level = n;
        replay.mode = mode;
        replay.checkPoint = checkPoint;
        replay.append(ControlState{}, frames);
        return run(replay, 0, std::move(afterBuild), std::move(afterFrame));
    }
};

// Sets the ball down, still, on the plate of a button, whose weight then presses it.
void putBallOn(Level& level, const std::string& button) {
    rbBody* plate = level.findBody(button);
    rbBody* ball = level.playerBody();
    ASSERT_TRUE(plate && ball);
    ball->SetTransform(plate->GetPosition() + rbVec2(0.0f, 0.6f), 0.0f);
    ball->SetLinearVelocity(rbVec2(0.0f, 0.0f));
    ball->SetAngularVelocity(0.0f);
}

int countOf(const std::vector<int>& ids, int id) {
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}

TEST_F(Volume2ScriptsTest, Level17RewardsTwoRollBoxKillsOnlyWithNoJumpBetweenThem) {
    struct Case {
        int jumpsBetween;
        int reports;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}}) {
        SCOPED_TRACE(c.jumpsBetween);
        host_.achievements.clear();
        Enemy* roll1 = nullptr;
        Enemy* roll2 = nullptr;
        play(17, 0, 0, 90, [&](int frame, Level& level) {
            // Two jumps were banked before the first kill, so the saved count is not the unset 0.
            if (frame == 1) {
                level.session().bankedJumps = 2;
                roll1 = object<Enemy>(level, "roll1");
                roll2 = object<Enemy>(level, "roll2");
                ASSERT_TRUE(roll1 && roll2);
            }
            if (frame == 10) roll1->die();
            if (frame == 30) level.session().bankedJumps += c.jumpsBetween;
            if (frame == 50) roll2->die();
        });
        EXPECT_EQ(countOf(host_.achievements, 17), c.reports);
    }
}

// Both checks also catch a button whose plate sinks under its own weight and latches by itself.
TEST_F(Volume2ScriptsTest, Level24SawStandsStillUntilItsButtonIsFirstPressed) {
    float startX = 0, xBeforePress = 0, xAtEnd = 0;
    bool activeBeforePress = true, activeAtEnd = false;
    play(24, 1, 0, 240, [&](int frame, Level& level) {
        auto* blade = object<Blade>(level, "blade1");
        ASSERT_NE(blade, nullptr);
        const float x = blade->node->getPosition().x;
        if (frame == 0) startX = x;
        if (frame == 59) {
            xBeforePress = x;
            activeBeforePress = blade->active;
        }
        if (frame == 60) putBallOn(level, "button1");
        if (frame == 239) {
            xAtEnd = x;
            activeAtEnd = blade->active;
            EXPECT_TRUE(object<Button>(level, "button1")->pressed);
        }
    });
    EXPECT_FALSE(activeBeforePress);
    EXPECT_NEAR(xBeforePress, startX, 4.0f);  // it only settles onto its track
    EXPECT_TRUE(activeAtEnd);
    EXPECT_GT(std::fabs(xAtEnd - startX), 40.0f);  // about 5 m/s once it runs
}

TEST_F(Volume2ScriptsTest, Level26NinjaComesBackWorthNothingWhileTheSecondButtonIsUp) {
    struct Case {
        bool pressButton4;
        bool comesBack;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.pressButton4);
        Enemy* first = nullptr;
        Enemy* last = nullptr;
        play(26, 1, 0, 200, [&](int frame, Level& level) {
            if (frame == 1 && c.pressButton4) putBallOn(level, "button4");
            if (frame == 90) {
                first = object<Enemy>(level, "ninja1");
                ASSERT_NE(first, nullptr);
                first->die();
            }
            if (frame == 199) {
                // The level's only ninja box: a living one other than the first is its return.
                last = nullptr;
                for (rbBody* b = level.world->GetBodyList(); b; b = b->GetNext()) {
                    auto* node = static_cast<gx::GxNode*>(b->GetUserData());
                    auto* ninja = node ? dynamic_cast<NinjaBox*>(node->getUserObject()) : nullptr;
                    if (ninja && ninja != first && ninja->alive && !level.isBodyDead(b)) last = ninja;
                }
            }
        });
        EXPECT_EQ(last != nullptr, c.comesBack);
        if (last) {
            EXPECT_EQ(last->scoreValue, 0);
        }
    }
}

TEST_F(Volume2ScriptsTest, Level27NinjaWakesPastTheBallOnlyAfterCheckPoint1OrInTimeAttack) {
    struct Case {
        int mode;
        int checkPoint;
        bool wakes;
    };
    for (const Case c : {Case{0, 0, false}, Case{1, 0, true}, Case{0, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.checkPoint));
        bool dynamic = false;
        play(27, c.mode, c.checkPoint, 30, [&](int frame, Level& level) {
            // The ball is taken past x 80 points, well short of the ninja.
            if (frame == 1 && level.player->node->getPosition().x < 160) {
                level.playerBody()->SetTransform(rbVec2(200 / 48.0f, level.playerBody()->GetPosition().y),
                                                 0.0f);
            }
            auto* ninja = object<Enemy>(level, "ninja1");
            ASSERT_NE(ninja, nullptr);
            dynamic = ninja->body->GetType() == rb_dynamicBody;
        });
        EXPECT_EQ(dynamic, c.wakes);
    }
}

}  // namespace
