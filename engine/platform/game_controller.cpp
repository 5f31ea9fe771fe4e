/*
 * Turns SDL controller, keyboard, mouse and touch events into navigation codes, hook calls and
 * held-direction state that the game polls, and keeps the screen saver off while input arrives.
 * `lookForControllers` opens the controller subsystem and installs an event watch, and from then
 * on every event SDL pumps reaches `handleEvent`. `handleEvent` sends controller buttons and
 * sticks through `changed`, keys through `handleKey` and pointer input through `pointerUsed`.
 * Device arrivals and removals reopen the first controller through `setupControllers`. Any press
 * disables the screen saver, and the repeating scheduled `enableIdleTimer` turns it back on at its
 * next tick.
 */
#include "engine/platform/game_controller.h"

#include "engine/base/log.h"
#include "engine/base/scheduler.h"
#include "engine/scene/director.h"

namespace gx {

GxGameController::GxGameController() {
    // Repeats forever every `kIdleTimerInterval` seconds. Each tick turns the screen saver back on
    // if input had held it off, so it stays off only until the first tick after the latest input.
    GxDirector::sharedDirector()->getScheduler()->scheduleSelector(
        gxScheduleSelector(&GxGameController::enableIdleTimer), this, kIdleTimerInterval,
        GxTimerRepeatForever, 0, false);
}

GxGameController::~GxGameController() {
    // The watch is removed first so that no event reaches the object while it is torn down. The
    // controller is closed before the subsystem is quit, and the subsystem is quit only when this
    // object opened it.
    if (watching_) SDL_DelEventWatch(&GxGameController::eventWatch, this);
    closeController();
    if (subsystemOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

namespace {

// Return and keypad Enter both map to `kEnter`. Any key not listed maps to `kOther`.
GxGameController::ViewKey viewKeyOf(SDL_Keycode sym) {
    using Key = GxGameController::ViewKey;
    switch (sym) {
        case SDLK_ESCAPE:
            return Key::kEscape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::kEnter;
        case SDLK_SPACE:
            return Key::kSpace;
        case SDLK_UP:
            return Key::kUp;
        case SDLK_DOWN:
            return Key::kDown;
        case SDLK_PAGEUP:
            return Key::kPageUp;
        case SDLK_PAGEDOWN:
            return Key::kPageDown;
        case SDLK_HOME:
            return Key::kHome;
        case SDLK_END:
            return Key::kEnd;
        default:
            return Key::kOther;
    }
}

}  // namespace

// Safe to call again: the subsystem is opened once and the watch added once, but controllers are
// rescanned on every call. If the subsystem fails to open, the scan finds nothing and clears any
// open controller.
void GxGameController::lookForControllers() {
    if (!subsystemOpen_) {
        subsystemOpen_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!subsystemOpen_) GxLog("game controllers unavailable: %s", SDL_GetError());
    }
    if (!watching_) {
        SDL_AddEventWatch(&GxGameController::eventWatch, this);
        watching_ = true;
    }
    setupControllers();
}

void GxGameController::closeController() {
    if (controller_ != nullptr) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    controllerId_ = -1;
    // Clearing the edge flags makes the first press on a newly opened controller count as new. The
    // held keyboard keys are left as they are.
    aWasPressed_ = bWasPressed_ = wasLeft_ = wasRight_ = wasUp_ = wasDown_ = false;
    stickLeft_ = stickRight_ = stickUp_ = stickDown_ = false;
}

// Counts the game controllers other than `leaving` and opens the lowest index. For example, with
// joystick 0 not a game controller and 1 and 2 being game controllers, the count is 2 and index 1
// is opened. The current controller is always closed first, and the hook runs even when none is
// found.
void GxGameController::setupControllers(SDL_JoystickID leaving) {
    unsigned long count = 0;
    int first = -1;
    if (subsystemOpen_) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            // A controller being removed may still be listed while its removal is reported.
            if (!SDL_IsGameController(i) || SDL_JoystickGetDeviceInstanceID(i) == leaving) continue;
            if (first < 0) first = i;
            ++count;
        }
    }
    GxLog("we setup controllers (%lu)", count);
    closeController();
    if (first >= 0) {
        controller_ = SDL_GameControllerOpen(first);
        if (controller_ != nullptr) {
            // Events carry the instance ID in `which`, not the device index, so that ID is what
            // the handlers compare against.
            controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
            if (SDL_GameControllerGetPlayerIndex(controller_) < 0)
                SDL_GameControllerSetPlayerIndex(controller_, 0);
        }
    }
    if (hooks_.onControllersChanged) hooks_.onControllersChanged();
}

int GxGameController::eventWatch(void* userdata, SDL_Event* event) {
    // SDL ignores the return value of an event watch.
    static_cast<GxGameController*>(userdata)->handleEvent(*event);
    return 0;
}

// A press sends its code only on the edge from released. Because the d-pad and the stick share
// `was`, a left held on the d-pad and then pushed on the stick sends `kLeft` once. A release from
// either source clears the shared flag.
void GxGameController::changed(bool pressed, bool* was, int code) {
    if (pressed) disableIdleTimer();
    if (pressed && !*was && hooks_.onButton) {
        *was = true;
        hooks_.onButton(code);
    }
    *was = pressed;
}

void GxGameController::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            // Every change takes the first connected controller again.
            setupControllers(event.type == SDL_CONTROLLERDEVICEREMOVED ? event.cdevice.which : -1);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // Events from any other connected controller are ignored.
            if (event.cbutton.which != controllerId_) break;
            const bool down = event.cbutton.state == SDL_PRESSED;
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    changed(down, &wasUp_, kUp);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    changed(down, &wasDown_, kDown);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    changed(down, &wasLeft_, kLeft);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    changed(down, &wasRight_, kRight);
                    break;
                case SDL_CONTROLLER_BUTTON_A:
                    changed(down, &aWasPressed_, kButtonA);
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                    changed(down, &bWasPressed_, kButtonB);
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                    // Start has no edge flag, so every down event calls the pause hook.
                    if (down) {
                        GxLog("helloooo!");
                        if (hooks_.onPauseButton) hooks_.onPauseButton();
                        disableIdleTimer();
                    }
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (event.caxis.which != controllerId_) break;
            const Sint16 v = event.caxis.value;
            // Axis events keep arriving while the stick is held. `changed` is reached only when
            // this direction's own stick state flips. For example, LEFTX values of 20000 and then
            // 25000 press right once, and the second event returns early.
            auto stick = [&](bool pressed, bool* own, bool* was, int code) {
                if (pressed == *own) return;
                *own = pressed;
                changed(pressed, was, code);
            };
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                stick(v <= -kStickThreshold, &stickLeft_, &wasLeft_, kLeft);
                stick(v >= kStickThreshold, &stickRight_, &wasRight_, kRight);
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                // SDL's y axis points down.
                stick(v <= -kStickThreshold, &stickUp_, &wasUp_, kUp);
                stick(v >= kStickThreshold, &stickDown_, &wasDown_, kDown);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(event.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches turned into mouse events are the finger's, seen below.
            if (event.button.which != SDL_TOUCH_MOUSEID) pointerUsed();
            break;
        case SDL_MOUSEMOTION:
            // A motion event with zero relative movement does not count as using the pointer.
            if (event.motion.which != SDL_TOUCH_MOUSEID && (event.motion.xrel != 0 || event.motion.yrel != 0))
                pointerUsed();
            break;
        case SDL_FINGERDOWN:
            pointerUsed();
            break;
        default:
            break;
    }
}

void GxGameController::pointerUsed() {
    // Only a switch away from the keyboard matters. The hook fires only without a controller,
    // because with one `isController` stays true either way.
    if (!keyboardInUse_) return;
    // The player went back to the mouse or the screen: the touch controls come back and the
    // focus goes, until the next key.
    keyboardInUse_ = false;
    if (controller_ == nullptr && hooks_.onControllersChanged) hooks_.onControllersChanged();
}

void GxGameController::handleKey(const SDL_KeyboardEvent& key) {
    // Typing into a text field is not play.
    if (SDL_IsTextInputActive()) return;
    const bool down = key.state == SDL_PRESSED;
    const SDL_Keycode sym = key.keysym.sym;
    // Only presses, repeats included, go to `onKey`. Releases skip it, so held state is always
    // cleared on key up.
    if (down && hooks_.onKey && hooks_.onKey(viewKeyOf(sym))) return;
    bool* held = nullptr;
    int code = 0;
    // A, D and Space set held state but send no code, so they move and jump without navigating.
    // Down and Enter send codes but hold nothing. Any key not listed returns here and does not
    // keep the screen awake.
    switch (sym) {
        case SDLK_LEFT:
            held = &keyLeft_;
            code = kLeft;
            break;
        case SDLK_a:
            held = &keyLeft_;
            break;
        case SDLK_RIGHT:
            held = &keyRight_;
            code = kRight;
            break;
        case SDLK_d:
            held = &keyRight_;
            break;
        case SDLK_UP:
            held = &keyJump_;
            code = kUp;
            break;
        case SDLK_SPACE:
            held = &keyJump_;
            break;
        case SDLK_DOWN:
            code = kDown;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            code = kActivate;
            break;
        case SDLK_ESCAPE:
            break;
        default:
            return;
    }
    if (held != nullptr) *held = down;
    if (!down) return;
    disableIdleTimer();
    bool justShown = false;
    if (!keyboardInUse_) {
        // The first key makes the keyboard the controller: menus show their focus from now on.
        // An arrow then only shows it, on the screen's default item, and does not move it yet;
        // Enter presses that item (a harmless one on every screen).
        keyboardInUse_ = true;
        justShown = controller_ == nullptr;
        if (justShown && hooks_.onControllersChanged) hooks_.onControllersChanged();
    }
    // Key repeats keep the screen awake and mark the keyboard as in use, but never send a code or
    // trigger back.
    if (key.repeat) return;
    if (sym == SDLK_ESCAPE) {
        GxLog("helloooo!");
        if (hooks_.onBack)
            hooks_.onBack();
        else if (hooks_.onPauseButton)
            hooks_.onPauseButton();
        return;
    }
    const bool arrow = code == kUp || code == kDown || code == kLeft || code == kRight;
    // On the first key with no controller, Up only shows the focus, while Enter still sends
    // `kActivate`. With a controller connected, `justShown` is false, so an arrow navigates at
    // once.
    if (code != 0 && !(justShown && arrow) && hooks_.onButton) hooks_.onButton(code);
}

bool GxGameController::isLeftPressed() {
    // Polled every frame. The key, the d-pad or the stick past half its travel all count, and
    // polling a press also keeps the screen awake.
    bool pressed =
        keyLeft_ || (controller_ != nullptr &&
                     (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_LEFT) ||
                      SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX) <= -kStickThreshold));
    if (pressed) disableIdleTimer();
    return pressed;
}

bool GxGameController::isRightPressed() {
    bool pressed =
        keyRight_ || (controller_ != nullptr &&
                      (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ||
                       SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX) >= kStickThreshold));
    if (pressed) disableIdleTimer();
    return pressed;
}

bool GxGameController::isJumpPressed() {
    // The stick plays no part in jumping; only the key or button A counts.
    bool pressed = keyJump_ || (controller_ != nullptr &&
                                SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_A));
    if (pressed) disableIdleTimer();
    return pressed;
}

void GxGameController::disableIdleTimer() {
    // The flag makes SDL's screen saver call happen only on a change of state.
    if (idleTimerDisabled_) return;
    idleTimerDisabled_ = true;
    SDL_DisableScreenSaver();
}

// The scheduler's `dt` is not used.
void GxGameController::enableIdleTimer(float) {
    if (!idleTimerDisabled_) return;
    idleTimerDisabled_ = false;
    SDL_EnableScreenSaver();
}

}  // namespace gx
