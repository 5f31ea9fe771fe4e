// The ball in a fixture level steered by the Linux controller bridge: synthesised key events and
// an SDL virtual game controller roll it and make it jump, polled by the level every frame.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "game/core/game.h"
#include "game/level/generic_level.h"
#include "game/level/level.h"
#include "game/level/level_runner.h"
#include "game/objects/player.h"
#include "game/services/linux_services.h"
#include "physics/body.h"
#include "tests/game/level/level_fixture.h"
#include "tests/support/sdl_input.h"

namespace {

// The runner's host, with the controls read from the bridge instead of the replay.
class BridgeHost : public ReplayHost {
public:
    ControlState controllerState() override {
        return {bridge->isLeftPressed(), bridge->isRightPressed(), bridge->isJumpPressed()};
    }
    ControllerBridge* bridge = nullptr;
};

class ControllerLevelTest : public kxtest::LevelFixture {
protected:
    void SetUp() override {
        kxtest::LevelFixture::SetUp();
        setenv("XDG_DATA_HOME", (dir_.path() + "/xdg").c_str(), 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        bridge_ = std::make_unique<LinuxControllerBridge>();
        bridge_->lookForControllers();
        writeLevel(1, kxtest::flatLevelXml());
    }
    void TearDown() override {
        if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        bridge_.reset();
        Game::purgeSharedGame();
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        kxtest::LevelFixture::TearDown();
    }

    // Plays level 1 for `frames` frames; `input` runs before each frame is stepped.
    RunOutcome run(int frames, const std::function<void(int frame)>& input,
                   const std::function<void(int frame, Level& level)>& watch) {
        BridgeHost host;
        host.levelDirectory = dir_.path();
        host.bridge = bridge_.get();
        LevelRecipe recipe;
        std::string error;
        EXPECT_TRUE(LevelRecipe::parse("b ground1\n", &recipe, &error)) << error;
        RunOptions options;
        options.extraFrames = 0;
        options.makeLevel = [recipe](int n) -> Level* { return new GenericLevel(n, recipe); };
        // The input of frame f + 1 is given after frame f is stepped.
        options.afterBuild = [&](Level&) { input(0); };
        options.afterFrame = [&](int frame, Level& level) {
            watch(frame, level);
            input(frame + 1);
        };
        LevelRunner runner(host, options);
        return runner.run(replay(1, std::to_string(frames) + " -\n"));
    }

    void attachPad() {
        device_ = kxtest::attachVirtualPad();
        ASSERT_GE(device_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(device_);
        SDL_PumpEvents();
        ASSERT_TRUE(bridge_->isController());
    }
    void padButton(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Rolls right for a second, rests, then jumps; returns {distance rolled, height jumped} in metres.
    std::pair<float, float> rollAndJump(const std::function<void(bool)>& right,
                                        const std::function<void(bool)>& jump) {
        float startX = 0, rolledX = 0, restY = 0, topY = -1e9f;
        run(
            260,
            [&](int frame) {
                if (frame == 10) right(true);
                if (frame == 70) right(false);
                if (frame == 190) jump(true);
                if (frame == 194) jump(false);
            },
            [&](int frame, Level& level) {
                const auto p = level.player->body->GetPosition();
                if (frame == 9) startX = p.x;
                if (frame == 70) rolledX = p.x;
                if (frame == 189) restY = p.y;
                if (frame >= 190) topY = std::max(topY, p.y);
            });
        return {rolledX - startX, topY - restY};
    }

    std::unique_ptr<LinuxControllerBridge> bridge_;
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(ControllerLevelTest, TheKeyboardRollsTheBallAndMakesItJump) {
    for (auto [rightKey, jumpKey] : {std::pair{SDLK_RIGHT, SDLK_SPACE}, std::pair{SDLK_d, SDLK_UP}}) {
        auto [rolled, jumped] = rollAndJump([&](bool down) { kxtest::sendKey(rightKey, down); },
                                            [&](bool down) { kxtest::sendKey(jumpKey, down); });
        EXPECT_GT(rolled, 2.0f) << SDL_GetKeyName(rightKey);
        EXPECT_GT(jumped, 1.0f) << SDL_GetKeyName(jumpKey);
    }
    // With no key held the ball stays where it is.
    auto [rolled, jumped] = rollAndJump([](bool) {}, [](bool) {});
    EXPECT_LT(std::abs(rolled), 0.1f);
    EXPECT_LT(jumped, 0.1f);
}

TEST_F(ControllerLevelTest, AGameControllerRollsTheBallAndMakesItJump) {
    attachPad();
    auto [rolled, jumped] = rollAndJump([&](bool down) { padButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, down); },
                                        [&](bool down) { padButton(SDL_CONTROLLER_BUTTON_A, down); });
    EXPECT_GT(rolled, 2.0f);
    EXPECT_GT(jumped, 1.0f);
    // Left on the stick rolls back (until the wall close behind the start stops it).
    auto [back, ignored] = rollAndJump(
        [&](bool down) {
            SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, down ? -32767 : 0);
            SDL_PumpEvents();
        },
        [](bool) {});
    (void)ignored;
    EXPECT_LT(back, -0.5f);
}

}  // namespace
