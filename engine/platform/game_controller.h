// Game controllers: the first connected SDL game controller, and the keyboard, which becomes a
// controller when one of its keys is pressed and stops being one when the mouse clicks or moves
// or a finger touches (a player switches as often as they like). Presses become navigation
// codes (up 19, down 20, left 21, right 22, activate 23, button A 96, button B 97) sent to the
// hooks; the held left, right and jump are polled every frame. A controller's d-pad and left
// thumbstick share one "was pressed" flag per direction, so a direction held on both sends one
// code.
//
// Keyboard: arrows or A/D roll (and move the focus), Space or Up jump, Enter activates,
// Escape is the keyboard's back key (the pause button where no back hook is set). Events are seen through an
// SDL event watch, on the main thread as SDL pumps them; nothing is read while a text field has the keyboard.
//
// Any input keeps the screen awake (SDL's screen saver is held off); a 10 s repeating timer
// on the engine's scheduler lets it lock again once input stops.
#pragma once

#include <SDL.h>

#include <functional>

#include "engine/base/object.h"

namespace gx {

class GxGameController : public GxObject {
public:
    enum Code { kUp = 19, kDown = 20, kLeft = 21, kRight = 22, kActivate = 23, kButtonA = 96, kButtonB = 97 };

    // The keys a view drawn over the game answers, named apart from the window system's codes.
    enum class ViewKey { kOther, kEscape, kEnter, kSpace, kUp, kDown, kPageUp, kPageDown, kHome, kEnd };

    // What the controller tells its owner.
    struct Hooks {
        std::function<void(int code)> onButton;
        std::function<void()> onControllersChanged;
        std::function<void()> onPauseButton;
        // Escape; without it Escape is the pause button.
        std::function<void()> onBack;
        // Sees every key press first; true keeps it from the game (a view over the game).
        std::function<bool(ViewKey)> onKey;
    };

    // A stick counts as pushed past half its travel.
    static constexpr Sint16 kStickThreshold = 16384;
    static constexpr float kIdleTimerInterval = 10.0f;

    GxGameController();
    ~GxGameController() override;

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // Opens SDL's controller support, starts watching events and takes the first controller.
    void lookForControllers();
    // Takes the first connected game controller (or none; never `leaving`) and tells the owner.
    void setupControllers(SDL_JoystickID leaving = -1);

    bool isController() const { return controller_ != nullptr || keyboardInUse_; }
    bool isLeftPressed();
    bool isRightPressed();
    bool isJumpPressed();

    void disableIdleTimer();
    void enableIdleTimer(float dt = 0);
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }

    // One SDL event (the event watch calls this).
    void handleEvent(const SDL_Event& event);
    SDL_GameController* controller() const { return controller_; }

private:
    static int eventWatch(void* userdata, SDL_Event* event);
    // A direction or button source changed to `pressed`; `was` is the flag it shares.
    void changed(bool pressed, bool* was, int code);
    void handleKey(const SDL_KeyboardEvent& key);
    // A mouse click or move, or a finger: the keyboard is no longer what the player uses.
    void pointerUsed();
    void closeController();

    Hooks hooks_;
    SDL_GameController* controller_ = nullptr;
    SDL_JoystickID controllerId_ = -1;
    bool subsystemOpen_ = false;
    bool watching_ = false;
    bool keyboardInUse_ = false;
    bool idleTimerDisabled_ = false;

    bool aWasPressed_ = false;
    bool bWasPressed_ = false;
    bool wasLeft_ = false;
    bool wasRight_ = false;
    bool wasUp_ = false;
    bool wasDown_ = false;
    // The thumbstick's own last state per direction, to see its changes.
    bool stickLeft_ = false;
    bool stickRight_ = false;
    bool stickUp_ = false;
    bool stickDown_ = false;

    // Keys held now.
    bool keyLeft_ = false;
    bool keyRight_ = false;
    bool keyJump_ = false;
};

}  // namespace gx
