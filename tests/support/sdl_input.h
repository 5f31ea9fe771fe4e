// Synthesised SDL input for the controller and window tests: key events, which the event watchers
// see as they are pushed (the queue is flushed after each, so nothing reads them again later),
// mouse events at a design point of the window, and a virtual game controller with every standard
// button and axis.
#pragma once

#include <SDL.h>

#include "engine/platform/egl_view.h"

namespace kxtest {

inline void sendKey(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// A design point as the pixel of a window `height` pixels high, origin top left, as SDL reports
// the mouse.
inline SDL_Point windowPixel(const gx::GxPoint& p, int height) {
    gx::GxEGLView* glView = gx::GxEGLView::sharedOpenGLView();
    const gx::GxRect& port = glView->getViewPortRect();
    const float x = p.x * glView->getScaleX() + port.origin.x;
    const float y = p.y * glView->getScaleY() + port.origin.y;
    return SDL_Point{static_cast<int>(x), height - 1 - static_cast<int>(y)};
}

// Queues a mouse event at a window pixel: a motion, or the left button going down or up. The
// window's own pump reads it.
inline void pushMouse(Uint32 type, const SDL_Point& at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = at.x;
        e.motion.y = at.y;
        e.motion.xrel = 1;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = at.x;
        e.button.y = at.y;
    }
    SDL_PushEvent(&e);
}

// Attaches the controller (null name: SDL's own); returns its device index, or -1 with the reason
// in SDL_GetError().
inline int attachVirtualPad(const char* name = nullptr) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}

// The virtual controller plugged in as a player's pad; each change reaches the event watchers at
// once (the queue is flushed after it). Unplugged by the test before the engine is torn down.
class VirtualPad {
public:
    // False, with the reason in SDL_GetError(), where SDL gives no virtual controller.
    bool plug() {
        device_ = attachVirtualPad();
        if (device_ < 0) return false;
        joystick_ = SDL_JoystickOpen(device_);
        flush();
        return joystick_ != nullptr;
    }
    void unplug() {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        joystick_ = nullptr;
        device_ = -1;
        flush();
    }
    bool plugged() const { return joystick_ != nullptr; }
    void setButton(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
        flush();
    }

private:
    static void flush() {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace kxtest
