// The level checks' gate hook (Level::holdShut) on the bundle's own levels, and what the checks
// found in volume 1's machines: a held button never switches its door, a held door never opens
// though its button is down, a held key (or the last boss's trigger) is out of reach, and level
// 10's cart rests until used; and three station gates and level 33's turning plank hold against
// the ways players found round them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/level/level.h"
#include "game/level/replay.h"
#include "game/objects/button.h"
#include "physics/body.h"
#include "tests/game/levels/bundle_level_fixture.h"

namespace {

class LevelHoldsTest : public kxtest::BundleLevelTest {};

TEST_F(LevelHoldsTest, AHeldButtonOrDoorKeepsTheDoorShutWhileTheBallPressesTheButton) {
    struct Case {
        std::vector<std::string> held;
        bool opens;
    };
    for (const Case& c : {Case{{}, true}, Case{{"button1"}, false}, Case{{"door1"}, false}}) {
        SCOPED_TRACE(c.held.empty() ? std::string("nothing held") : c.held.front());
        float doorStart = 0, doorRise = 0;
        bool buttonPressed = false;
        Replay replay;
        replay.level = 18;
        replay.append(ControlState{}, 150);
        RunOptions options;
        options.extraFrames = 0;
        options.makeLevel = [](int n) { return makeRunnerLevel(n, nullptr); };
        options.held = c.held;
        options.afterBuild = [&](Level& level) {
            rbBody* plate = level.findBody("button1");
            rbBody* ball = level.playerBody();
            ASSERT_TRUE(plate && ball && level.findBody("door1"));
            ball->SetTransform(plate->GetPosition() + rbVec2(0.0f, 0.6f), 0.0f);
            ball->SetLinearVelocity(rbVec2(0.0f, 0.0f));
            doorStart = level.findBody("door1")->GetPosition().y;
        };
        options.afterFrame = [&](int, Level& level) {
            rbBody* ball = level.playerBody();
            rbBody* plate = level.findBody("button1");
            // The ball is kept on the plate, as a player who waits there.
            ball->SetTransform(rbVec2(plate->GetPosition().x, ball->GetPosition().y), 0.0f);
            ball->SetLinearVelocity(rbVec2(0.0f, std::min(0.0f, ball->GetLinearVelocity().y)));
            doorRise = std::max(doorRise, std::fabs(level.findBody("door1")->GetPosition().y - doorStart));
            if (auto* button = object<Button>(level, "button1"))
                buttonPressed = buttonPressed || button->pressed;
        };
        LevelRunner runner(host_, options);
        const RunOutcome out = runner.run(replay);
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        EXPECT_EQ(buttonPressed, c.held != std::vector<std::string>{"button1"});
        if (c.opens) {
            EXPECT_GT(doorRise, 0.5f);
        } else {
            EXPECT_LT(doorRise, 0.01f);
        }
    }
}

TEST_F(LevelHoldsTest, AnEntryTheLevelLacksIsRefusedByName) {
    Replay replay;
    replay.level = 18;
    replay.append(ControlState{}, 5);
    RunOptions options;
    options.makeLevel = [](int n) { return makeRunnerLevel(n, nullptr); };
    options.held = {"door9"};
    LevelRunner runner(host_, options);
    const RunOutcome out = runner.run(replay);
    EXPECT_NE(out.refused.find("\"door9\""), std::string::npos) << out.refused;
}

TEST_F(LevelHoldsTest, AHeldBodyStaysWhereItStartsAndAHeldKeyIsOutOfReach) {
    // Level 10's swing hangs free on its ropes; level 7's keystone is a solid block the ball pushes;
    // level 64's key lies on the ball's way; level 75's trigger, a sensor that later becomes the
    // boss's key, hangs where the ball rolls into it.
    struct Case {
        const char* name;
        int level;
        bool takenAway;  // a body only sensed is moved out of reach; any other stays where it is
    };
    for (const Case& c : {Case{"swing1", 10, false}, Case{"key", 7, false}, Case{"key1", 64, true},
                          Case{"bossKey", 75, true}}) {
        const char* name = c.name;
        SCOPED_TRACE(name);
        rbVec2 start{}, end{};
        play(
            c.level, 0, 90,
            [&](Level& l) {
                EXPECT_TRUE(l.holdShut(name));
                start = l.findBody(name)->GetPosition();
                l.findBody(name)->ApplyLinearImpulse(rbVec2(50.0f, 0.0f), start);
            },
            [&](int, Level& l) { end = l.findBody(name)->GetPosition(); });
        if (c.takenAway) {
            EXPECT_LT(start.x, -1000.0f);
        } else {
            EXPECT_GT(start.x, 0.0f);
        }
        EXPECT_EQ(end.x, start.x);
        EXPECT_EQ(end.y, start.y);
    }
}

TEST_F(LevelHoldsTest, Level10sCartRestsUntilTheBallComes) {
    rbVec2 start{}, end{};
    const RunOutcome out = play(
        10, 0, 6 * 60, [&](Level& level) { start = level.findBody("wheelPlane")->GetPosition(); },
        [&](int, Level& level) { end = level.findBody("wheelPlane")->GetPosition(); });
    ASSERT_TRUE(out.refused.empty()) << out.refused;
    EXPECT_LT(std::fabs(end.x - start.x), 0.25f)
        << "the cart rolled from x " << start.x << " to " << end.x << " m";
}

// Ways round gates that players found, each tried from the committed normal replay's first frame
// at a place before the gate, with a run-up of every other length of a spread before the jump:
// a run-up jump off level 53's standing shuttle plate (its gap is wider than any jump); hanging
// under level 55's second slab, a roll left past its end and up to the third slab without either
// middle pad; on that slab's top, a jump just before the stretch where jumping is blocked, over
// the gap to the finish deck without the speed-up pad; and from level 33's belt, short hops again
// and again over its far plank standing on end.
TEST_F(LevelHoldsTest, StationGatesHoldAgainstTheJumpsAndRollsFoundRoundThem) {
    struct Case {
        const char* what;
        int level;
        std::vector<std::string> held;
        bool left;            // the way the ball rolls on
        float fromX, fromY;   // map units: the opening ends once the ball is right of and above this
        float pastX, aboveY;  // map units: the ball must never get right of and above this, nor win
        int runUps;           // the run-up before the jump is every other length up to this many frames
        int press = 12;       // frames the jump is held
        bool again = false;   // run-up and jump over and over rather than once
    };
    const Case cases[] = {
        {"53: jump off the standing plate", 53, {"plat1"}, false, 560, 420, 1320, 420, 60},
        {"55: roll past the second slab's end", 55, {"grav_2", "grav_3"}, true, -1100, 20, -1100, -100, 120},
        {"55: jump before the no-jump stretch", 55, {"speedUp_1"}, false, -350, -30, 1e9f, -1e9f, 130},
        {"33: hops over the far plank on end", 33, {"plank2"}, false, 1000, 480, 1700, 480, 48, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char path[64];
        std::snprintf(path, sizeof path, "/replays/level_%02d_normal.replay", c.level);
        const std::string here = __FILE__;
        Replay normal;
        std::string error;
        ASSERT_TRUE(Replay::load(here.substr(0, here.find_last_of('/')) + path, &normal, &error)) << error;
        const auto beyond = [](const Level& level, float x, float y) {
            const rbBody* ball = level.playerBody();
            return ball && ball->GetPosition().x > level.units().xMetres(x) &&
                   ball->GetPosition().y > level.units().yMetres(y);
        };
        RunOptions options;
        options.makeLevel = [](int n) { return makeRunnerLevel(n, nullptr); };
        options.held = c.held;
        options.extraFrames = 0;
        int cut = -1;
        options.afterFrame = [&](int frame, Level& level) {
            if (cut < 0 && beyond(level, c.fromX, c.fromY)) cut = frame + 1;
        };
        ASSERT_TRUE(LevelRunner(host_, options).run(normal).refused.empty());
        ASSERT_GT(cut, 0) << "the normal replay never gets the ball near the gate";
        ControlState roll, jump;
        roll.left = jump.left = c.left;
        roll.right = jump.right = !c.left;
        jump.jump = true;
        for (int wait = 0; wait <= c.runUps; wait += 2) {
            Replay replay;
            replay.level = c.level;
            for (int f = 0; f < cut; ++f) replay.append(normal.inputAt(f));
            do {
                replay.append(roll, wait);
                replay.append(jump, c.press);
            } while (c.again && replay.frameCount() < cut + 600);
            replay.append(roll, 600);
            bool through = false;
            options.afterFrame = [&](int, Level& level) {
                through = through || beyond(level, c.pastX, c.aboveY);
            };
            const RunOutcome out = LevelRunner(host_, options).run(replay);
            EXPECT_FALSE(through || out.won) << "jump after " << wait << " frames\n" << out.summary();
        }
    }
}

}  // namespace
