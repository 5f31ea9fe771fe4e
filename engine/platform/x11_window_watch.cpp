#include "engine/platform/x11_window_watch.h"

#include <SDL_syswm.h>

#include "engine/base/log.h"

namespace gx {
namespace x11 {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
Window s_window = 0;
bool s_gone = false;
int (*s_previousHandler)(Display*, XErrorEvent*) = nullptr;

void markGone() {
    if (s_gone) return;
    s_gone = true;
    GxLog("the window was destroyed from outside; the game ends");
}

// After the window is gone every request about it fails; those failures are expected. Any other
// error goes to the handler that was installed before (SDL's, which ends the process).
int onXError(Display* display, XErrorEvent* error) {
    if (s_window != 0 && error->resourceid == s_window) markGone();
    if (s_gone) return 0;
    return s_previousHandler ? s_previousHandler(display, error) : 0;
}
#endif

}  // namespace

bool watchWindow(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    s_window = info.info.x11.window;
    s_gone = false;
    XErrorHandler previous = XSetErrorHandler(&onXError);
    if (previous != &onXError) s_previousHandler = previous;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
#else
    (void)window;
    return false;
#endif
}

bool isDestroyEvent(const SDL_Event& event) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify || s_window == 0 || x.xdestroywindow.window != s_window) return false;
    markGone();
    return true;
#else
    (void)event;
    return false;
#endif
}

bool windowGone() {
#if defined(SDL_VIDEO_DRIVER_X11)
    return s_gone;
#else
    return false;
#endif
}

}  // namespace x11
}  // namespace gx
