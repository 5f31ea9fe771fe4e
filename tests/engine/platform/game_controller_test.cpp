#include "engine/platform/game_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"
#include "tests/support/sdl_input.h"

namespace {

// A virtual SDL game controller with every standard button and axis, and the helper watching.
class ControllerHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        helper_ = new gx::GxGameController();
        helper_->setHooks({[this](int code) { codes_.push_back(code); }, [this] { ++changes_; },
                           [this] { ++pauses_; }, nullptr, nullptr});
        helper_->lookForControllers();
    }
    void TearDown() override {
        if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        gx::GxDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(helper_);
        helper_->release();
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }

    void attach() {
        device_ = kxtest::attachVirtualPad("Test Pad");
        ASSERT_GE(device_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(device_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
        pump();
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
        pump();
    }
    void axis(SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, a, value);
        pump();
    }
    static void pump() {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    static void key(SDL_Keycode sym, bool down, bool repeat = false) { kxtest::sendKey(sym, down, repeat); }

    gx::GxGameController* helper_ = nullptr;
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    std::vector<int> codes_;
    int changes_ = 0;
    int pauses_ = 0;
};

TEST_F(ControllerHelperTest, ConnectingAndDisconnectingTellsTheGame) {
    EXPECT_FALSE(helper_->isController());
    EXPECT_EQ(changes_, 1);  // the first look
    attach();
    EXPECT_TRUE(helper_->isController());
    EXPECT_EQ(changes_, 2);
    EXPECT_EQ(SDL_GameControllerGetPlayerIndex(helper_->controller()), 0);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(device_);
    device_ = -1;
    pump();
    EXPECT_FALSE(helper_->isController());
    EXPECT_EQ(changes_, 3);
}

TEST_F(ControllerHelperTest, LosingTheControllerInUseSwitchesToTheNextOne) {
    attach();
    const int first = device_;
    SDL_Joystick* firstStick = joystick_;
    attach();  // a second controller joins; the first stays in use
    EXPECT_EQ(changes_, 3);
    SDL_JoystickID firstId = SDL_JoystickInstanceID(firstStick);
    EXPECT_EQ(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(helper_->controller())), firstId);

    SDL_JoystickClose(firstStick);
    // The helper's own handle goes with the device.
    SDL_JoystickDetachVirtual(first);
    pump();
    ASSERT_TRUE(helper_->isController());
    EXPECT_EQ(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(helper_->controller())),
              SDL_JoystickInstanceID(joystick_));
    button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(codes_, std::vector<int>{97});
}

TEST_F(ControllerHelperTest, PressesBecomeTheGamesCodesOncePerPress) {
    attach();
    const std::vector<std::pair<SDL_GameControllerButton, int>> table = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 19},   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 20},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 21}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 22},
        {SDL_CONTROLLER_BUTTON_A, 96},         {SDL_CONTROLLER_BUTTON_B, 97},
    };
    for (const auto& [b, code] : table) {
        codes_.clear();
        button(b, true);
        EXPECT_EQ(codes_, std::vector<int>{code}) << "button " << b;
        button(b, false);  // a release sends nothing
        EXPECT_EQ(codes_, std::vector<int>{code}) << "button " << b;
    }
    // A held A sends one 96 and is the jump while held.
    codes_.clear();
    button(SDL_CONTROLLER_BUTTON_A, true);
    pump();
    EXPECT_TRUE(helper_->isJumpPressed());
    EXPECT_EQ(codes_, std::vector<int>{96});
    button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_FALSE(helper_->isJumpPressed());

    button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(pauses_, 1);
}

TEST_F(ControllerHelperTest, DPadAndThumbstickShareOneFlagPerDirection) {
    attach();
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(codes_, std::vector<int>{21});
    axis(SDL_CONTROLLER_AXIS_LEFTX, -32767);  // left already down: nothing
    EXPECT_EQ(codes_, std::vector<int>{21});
    EXPECT_TRUE(helper_->isLeftPressed());
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);  // releasing either clears the flag...
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    axis(SDL_CONTROLLER_AXIS_LEFTX, -32767);  // ...so the stick alone sends again
    EXPECT_EQ(codes_, (std::vector<int>{21, 21}));
    EXPECT_TRUE(helper_->isLeftPressed());
    EXPECT_FALSE(helper_->isRightPressed());
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_TRUE(helper_->isRightPressed());
    axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
    axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    EXPECT_EQ(codes_, (std::vector<int>{21, 21, 22, 19, 20}));
}

TEST_F(ControllerHelperTest, TheKeyboardIsAControllerToo) {
    EXPECT_FALSE(helper_->isController());
    key(SDLK_RIGHT, true);
    EXPECT_TRUE(helper_->isController());
    EXPECT_EQ(changes_, 2);  // the keyboard joined
    EXPECT_TRUE(helper_->isRightPressed());
    key(SDLK_RIGHT, true, true);  // auto-repeat sends nothing more
    key(SDLK_RIGHT, false);
    EXPECT_FALSE(helper_->isRightPressed());

    key(SDLK_a, true);
    EXPECT_TRUE(helper_->isLeftPressed());
    key(SDLK_a, false);
    key(SDLK_d, true);
    EXPECT_TRUE(helper_->isRightPressed());
    key(SDLK_d, false);
    key(SDLK_SPACE, true);
    EXPECT_TRUE(helper_->isJumpPressed());
    key(SDLK_SPACE, false);
    key(SDLK_UP, true);
    EXPECT_TRUE(helper_->isJumpPressed());
    key(SDLK_UP, false);
    EXPECT_FALSE(helper_->isJumpPressed());
    key(SDLK_LEFT, true);
    key(SDLK_LEFT, false);
    key(SDLK_DOWN, true);
    key(SDLK_RETURN, true);
    key(SDLK_KP_ENTER, true);
    key(SDLK_x, true);  // not a game key
    // The first key (Right) made the keyboard the controller and moved nothing.
    EXPECT_EQ(codes_, (std::vector<int>{19, 21, 20, 23, 23}));
    key(SDLK_ESCAPE, true);
    EXPECT_EQ(pauses_, 1);
    EXPECT_EQ(changes_, 2);
}

// A desktop player switches between the mouse and the keyboard as often as they like: a key
// makes the keyboard the controller, a click, a move of the mouse or a finger makes it none,
// and only the first arrow after a switch is kept from moving the focus (Enter still presses).
TEST_F(ControllerHelperTest, TheMouseAndTheKeyboardTakeTurns) {
    auto send = [](SDL_Event e) {
        SDL_PushEvent(&e);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    };
    auto motion = [&](int dx, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.which = which;
        send(e);
    };
    auto click = [&](Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        send(e);
    };
    auto finger = [&] {
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        send(e);
    };
    struct Step {
        const char* what;
        std::function<void()> input;
        bool controller;
        int changes;
    };
    const Step steps[] = {
        {"a move before any key", [&] { motion(5); }, false, 1},
        {"first key", [&] { key(SDLK_RIGHT, true); }, true, 2},
        {"a move of no distance", [&] { motion(0); }, true, 2},
        {"a touch's mouse copy", [&] { click(SDL_TOUCH_MOUSEID); }, true, 2},
        {"mouse move", [&] { motion(-3); }, false, 3},
        {"second move", [&] { motion(4); }, false, 3},
        {"Enter", [&] { key(SDLK_RETURN, true); }, true, 4},
        {"click", [&] { click(); }, false, 5},
        {"Down", [&] { key(SDLK_DOWN, true); }, true, 6},
        {"Left", [&] { key(SDLK_LEFT, true); }, true, 6},
        {"finger", finger, false, 7},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.input();
        EXPECT_EQ(helper_->isController(), step.controller);
        EXPECT_EQ(changes_, step.changes);
    }
    // Right and Down only showed the focus; Enter pressed and Left moved.
    EXPECT_EQ(codes_, (std::vector<int>{23, 21}));

    // With a game controller connected the mouse changes nothing.
    attach();
    const int changes = changes_;
    key(SDLK_UP, true);
    motion(6);
    click();
    EXPECT_TRUE(helper_->isController());
    EXPECT_EQ(changes_, changes);
    EXPECT_EQ(codes_, (std::vector<int>{23, 21, 19}));
}

TEST_F(ControllerHelperTest, TheScreenMayLockAgainAtMostTenSecondsAfterTheLastInput) {
    attach();
    gx::GxScheduler* scheduler = gx::GxDirector::sharedDirector()->getScheduler();
    scheduler->update(0);  // the timer starts counting at its first tick
    EXPECT_FALSE(helper_->isIdleTimerDisabled());
    button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_TRUE(helper_->isIdleTimerDisabled());
    scheduler->update(9.0f);
    button(SDL_CONTROLLER_BUTTON_B, false);
    EXPECT_TRUE(helper_->isIdleTimerDisabled());
    scheduler->update(1.5f);  // the 10 s timer fires
    EXPECT_FALSE(helper_->isIdleTimerDisabled());
    // Polled input keeps it awake as well.
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    scheduler->update(10.0f);
    EXPECT_FALSE(helper_->isIdleTimerDisabled());
    EXPECT_TRUE(helper_->isRightPressed());
    EXPECT_TRUE(helper_->isIdleTimerDisabled());
}

}  // namespace
