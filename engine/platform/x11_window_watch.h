// Watches the game's X11 window for being destroyed from outside (by the desktop or another
// client, not through the close button). Once it is gone, the X errors that drawing into it
// and tearing it down would raise are absorbed instead of ending the process, so the game can
// still save and close its devices. Other drivers than X11 are not watched.
#pragma once

#include <SDL.h>

namespace gx {
namespace x11 {

// Starts watching the window (SDL's window-system events are turned on). False when the
// window is not an X11 one.
bool watchWindow(SDL_Window* window);
// True when the event tells that the watched window was destroyed.
bool isDestroyEvent(const SDL_Event& event);
// True once the watched window is known to be gone (by its event or an X error naming it).
bool windowGone();

}  // namespace x11
}  // namespace gx
