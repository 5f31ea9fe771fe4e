#include "engine/platform/eagl_view.h"

#include "engine/platform/app_lifecycle.h"
#include "engine/platform/edit_box_ui_text_field.h"
#include "engine/platform/egl_view.h"
#include "engine/platform/log.h"

namespace gx {

namespace {

EAGLView* s_sharedView = nullptr;

int reduceFingerId(SDL_TouchID touch, SDL_FingerID finger) {
    const Uint64 mixed = static_cast<Uint64>(finger) * 0x9E3779B97F4A7C15ull ^ static_cast<Uint64>(touch);
    int id = static_cast<int>(mixed ^ (mixed >> 32));
    if (id == EAGLView::kMouseTouchId) id ^= 1;
    return id;
}

}  // namespace

EAGLView* EAGLView::create(const char* title, int width, int height) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Touches arrive as fingers; SDL's mouse events synthesised from them would double them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The video subsystem and the GL driver stay up until the process ends: shutting EGL
    // down makes Mesa drop allocations it never frees, so they are started once and the
    // driver is pinned with a load of our own that nothing undoes.
    static const bool videoReady = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!videoReady) {
        GxLog("cannot start the video subsystem: %s", SDL_GetError());
        return nullptr;
    }
    static const bool driverPinned = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!driverPinned) {
        GxLog("cannot load the OpenGL ES driver: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    EAGLView* view = new EAGLView();
    view->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!view->window_) {
        GxLog("cannot open a window: %s", SDL_GetError());
        delete view;
        return nullptr;
    }
    view->context_ = SDL_GL_CreateContext(view->window_);
    if (!view->context_ || SDL_GL_MakeCurrent(view->window_, view->context_) != 0) {
        GxLog("cannot create an OpenGL ES 2.0 context: %s", SDL_GetError());
        delete view;
        return nullptr;
    }
    // The display link paces frames; waiting for vsync as well would halve a 30 Hz rate.
    SDL_GL_SetSwapInterval(0);
    // Text input is on only while an edit field has focus.
    SDL_StopTextInput();
    int pointsW = 0, pointsH = 0;
    SDL_GetWindowSize(view->window_, &pointsW, &pointsH);
    view->textInput_.initWithFrame(
        GxRect(0.0f, 0.0f, static_cast<float>(pointsW), static_cast<float>(pointsH)),
        pointsW > 0 ? static_cast<float>(view->getWidth()) / static_cast<float>(pointsW) : 1.0f);
    s_sharedView = view;
    return view;
}

EAGLView* EAGLView::sharedEGLView() {
    return s_sharedView;
}

EAGLView::~EAGLView() {
    if (s_sharedView == this) s_sharedView = nullptr;
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

int EAGLView::getWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int EAGLView::getHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

bool EAGLView::makeCurrent() {
    return SDL_GL_MakeCurrent(window_, context_) == 0;
}

void EAGLView::swapBuffers() {
    SDL_GL_SwapWindow(window_);
}

bool EAGLView::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    return !quitRequested_;
}

void EAGLView::sendTouch(Uint32 type, int id, float x, float y) {
    // While a keyboard is shown a tap is meant for it, not for the game: it ends the editing
    // of a focused edit box.
    if (type == SDL_FINGERDOWN && textInput_.isKeyboardShown()) {
        CustomUITextField::handleTouchesAfterKeyboardShow();
        return;
    }
    GxEGLView* glView = GxEGLView::sharedOpenGLView();
    int ids[1] = {id};
    float xs[1] = {x};
    float ys[1] = {y};
    switch (type) {
        case SDL_FINGERDOWN:
            glView->handleTouchesBegin(1, ids, xs, ys);
            break;
        case SDL_FINGERMOTION:
            glView->handleTouchesMove(1, ids, xs, ys);
            break;
        case SDL_FINGERUP:
            glView->handleTouchesEnd(1, ids, xs, ys);
            break;
        default:
            break;
    }
}

void EAGLView::handleEvent(const SDL_Event& event) {
    if (textInput_.handleEvent(event)) return;
    switch (event.type) {
        case SDL_QUIT:
            quitRequested_ = true;
            if (lifecycle_) lifecycle_->quit();
            break;
        case SDL_WINDOWEVENT:
            if (!lifecycle_) break;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    lifecycle_->focusLost();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    lifecycle_->focusGained();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    lifecycle_->minimized();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    lifecycle_->restored();
                    break;
                default:
                    break;
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // Finger positions are normalised to the window; the GL view takes pixels.
            sendTouch(event.type, reduceFingerId(event.tfinger.touchId, event.tfinger.fingerId),
                      event.tfinger.x * static_cast<float>(getWidth()),
                      event.tfinger.y * static_cast<float>(getHeight()));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            const Uint32 which = event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which;
            if (which == SDL_TOUCH_MOUSEID) break;
            int windowW = 0, windowH = 0;
            SDL_GetWindowSize(window_, &windowW, &windowH);
            if (windowW <= 0 || windowH <= 0) break;
            const float sx = static_cast<float>(getWidth()) / static_cast<float>(windowW);
            const float sy = static_cast<float>(getHeight()) / static_cast<float>(windowH);
            if (event.type == SDL_MOUSEMOTION) {
                if (mouseDown_ && (event.motion.state & SDL_BUTTON_LMASK))
                    sendTouch(SDL_FINGERMOTION, kMouseTouchId, static_cast<float>(event.motion.x) * sx,
                              static_cast<float>(event.motion.y) * sy);
                break;
            }
            if (event.button.button != SDL_BUTTON_LEFT) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down == mouseDown_) break;
            mouseDown_ = down;
            sendTouch(down ? SDL_FINGERDOWN : SDL_FINGERUP, kMouseTouchId,
                      static_cast<float>(event.button.x) * sx, static_cast<float>(event.button.y) * sy);
            break;
        }
        default:
            break;
    }
}

}  // namespace gx
