#include "engine/platform/eagl_view.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/app_lifecycle.h"
#include "engine/platform/application.h"
#include "engine/platform/director_caller.h"
#include "engine/platform/edit_box_ui_text_field.h"
#include "engine/platform/egl_view.h"
#include "engine/platform/es2_renderer.h"
#include "engine/platform/shader_disk_cache.h"
#include "engine/platform/x11_window_watch.h"
#include "engine/scene/director.h"

namespace gx {

const char* const kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";
const char* const kEAGLColorFormatRGB565 = "EAGLColorFormat565";

namespace {

EAGLView* s_sharedView = nullptr;

int reduceFingerId(SDL_TouchID touch, SDL_FingerID finger) {
    const Uint64 mixed = static_cast<Uint64>(finger) * 0x9E3779B97F4A7C15ull ^ static_cast<Uint64>(touch);
    int id = static_cast<int>(mixed ^ (mixed >> 32));
    if (id == EAGLView::kMouseTouchId) id ^= 1;
    return id;
}

// The window's GL configuration for the formats. With multisampling the depth buffer
// belongs to the multisampled framebuffer, so the window surface needs none.
void setWindowAttributes(GLenum pixelFormat, GLenum depthFormat, bool multiSampling) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    const bool rgb565 = pixelFormat == GL_RGB565;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, rgb565 ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, rgb565 ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, rgb565 ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    int depth = 0, stencil = 0;
    // A drawing framebuffer carries depth and stencil of its own, attached on demand.
    if (!multiSampling && !GxES2Renderer::usesDrawingFramebuffer(depthFormat, multiSampling)) {
        switch (depthFormat) {
            case GL_DEPTH_COMPONENT16:
                depth = 16;
                break;
            case GL_DEPTH_COMPONENT24_OES:
                depth = 24;
                break;
            case GL_DEPTH24_STENCIL8_OES:
                depth = 24;
                stencil = 8;
                break;
            default:
                break;
        }
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

}  // namespace

EAGLView* EAGLView::create(const char* title, int width, int height) {
    return create(title, width, height, kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES, false, nullptr, false,
                  0);
}

EAGLView* EAGLView::create(const char* title, int width, int height, const char* pixelFormat,
                           GLenum depthFormat, bool preserveBackbuffer, SDL_GLContext sharegroup,
                           bool multiSampling, unsigned numberOfSamples) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Touches arrive as fingers; SDL's mouse events synthesised from them would double them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Before the driver loads: on a full disk its shader cache would kill the process.
    GxShaderDiskCache::keepOffAFullDisk();
    // The video subsystem and the GL driver stay up until the process ends: shutting EGL
    // down makes Mesa drop allocations it never frees, so they are started once and the
    // driver is pinned with a load of our own that nothing undoes.
    static const bool videoReady = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!videoReady) {
        GxLog("cannot start the video subsystem: %s", SDL_GetError());
        return nullptr;
    }
    // A wrong DISPLAY makes SDL fall back to a driver that shows nothing; say which one runs.
    const char* driver = SDL_GetCurrentVideoDriver();
    GxLog("video driver: %s", driver ? driver : "(none)");
    if (driver && std::strcmp(driver, "offscreen") == 0)
        GxLog(
            "warning: the offscreen video driver shows no window; set DISPLAY or WAYLAND_DISPLAY "
            "to see the game");
    static const bool driverPinned = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!driverPinned) {
        GxLog("cannot load the OpenGL ES driver: %s", SDL_GetError());
        return nullptr;
    }

    EAGLView* view = new EAGLView();
    view->pixelformat_ = pixelFormat && std::strcmp(pixelFormat, kEAGLColorFormatRGB565) == 0
                             ? kEAGLColorFormatRGB565
                             : kEAGLColorFormatRGBA8;
    view->depthFormat_ = depthFormat;
    view->preserveBackbuffer_ = preserveBackbuffer;
    view->multiSampling_ = multiSampling;
    view->requestedSamples_ = numberOfSamples;
    view->offscreen_ = driver && std::strcmp(driver, "offscreen") == 0;

    setWindowAttributes(convertPixelFormat(view->pixelformat_), depthFormat, multiSampling);
    view->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!view->window_) {
        GxLog("cannot open a window: %s", SDL_GetError());
        delete view;
        return nullptr;
    }
    if (!view->setupSurfaceWithSharegroup(sharegroup)) {
        delete view;
        return nullptr;
    }
    s_sharedView = view;
    GxDirectorCaller::setMakeCurrent([] {
        if (s_sharedView) s_sharedView->makeCurrent();
    });
    if (driver && std::strcmp(driver, "x11") == 0) x11::watchWindow(view->window_);

    // The display link paces frames; waiting for vsync as well would halve a 30 Hz rate.
    SDL_GL_SetSwapInterval(0);
    // Text input is on only while an edit field has focus.
    SDL_StopTextInput();
    const GxRect frame = view->bounds();
    view->textInput_.initWithFrame(
        frame, frame.size.width > 0.0f ? static_cast<float>(view->getWidth()) / frame.size.width : 1.0f);
    // The first layout sizes the buffers; nothing is drawn yet, as no scene can exist.
    view->renderer_->resizeFromLayer(view->window_);
    view->size_ = view->renderer_->backingSize();
    return view;
}

bool EAGLView::setupSurfaceWithSharegroup(SDL_GLContext sharegroup) {
    renderer_ = GxES2Renderer::create(window_, depthFormat_, convertPixelFormat(pixelformat_), sharegroup,
                                      multiSampling_, requestedSamples_);
    if (!renderer_) return false;
    context_ = renderer_->context();
    // The drawable keeps its contents across presents only when asked to.
    if (preserveBackbuffer_) {
        EGLDisplay display = eglGetCurrentDisplay();
        EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE ||
            !eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED))
            GxLog("the window surface cannot keep its contents between frames");
    }
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::printf("OpenGL error 0x%04X in %s %d\n", error, "-[EAGLView setupSurfaceWithSharegroup:]", 243);
    return true;
}

EAGLView* EAGLView::sharedEGLView() {
    return s_sharedView;
}

EAGLView::~EAGLView() {
    if (s_sharedView == this) s_sharedView = nullptr;
    if (renderer_ && window_) SDL_GL_MakeCurrent(window_, renderer_->context());
    delete renderer_;
    if (window_) SDL_DestroyWindow(window_);
}

GLenum EAGLView::convertPixelFormat(const char* pixelFormat) {
    if (pixelFormat && std::strcmp(pixelFormat, kEAGLColorFormatRGB565) == 0) return GL_RGB565;
    return GL_RGBA8_OES;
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

GxRect EAGLView::bounds() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return GxRect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
}

GxPoint EAGLView::convertPointFromViewToSurface(const GxPoint& point) const {
    const GxRect b = bounds();
    if (b.size.width <= 0.0f || b.size.height <= 0.0f) return point;
    return GxPoint(size_.width * (point.x - b.origin.x) / b.size.width,
                   size_.height * (point.y - b.origin.y) / b.size.height);
}

GxRect EAGLView::convertRectFromViewToSurface(const GxRect& rect) const {
    const GxRect b = bounds();
    if (b.size.width <= 0.0f || b.size.height <= 0.0f) return rect;
    return GxRect(size_.width * (rect.origin.x - b.origin.x) / b.size.width,
                  size_.height * (rect.origin.y - b.origin.y) / b.size.height,
                  rect.size.width * size_.width / b.size.width,
                  rect.size.height * size_.height / b.size.height);
}

bool EAGLView::makeCurrent() {
    return SDL_GL_MakeCurrent(window_, context_) == 0;
}

void EAGLView::swapBuffers() {
    if (x11::windowGone()) return;
    if (multiSampling_ && renderer_->multiSampling()) renderer_->resolveMultisampling();
    renderer_->present();
    SDL_GL_SwapWindow(window_);
    // Nothing shows an offscreen surface, so its present never waits for the rasteriser: the
    // driver would queue frame after frame undrawn and then draw a few hundred in one stall.
    // Finishing here keeps every frame's drawing inside that frame.
    if (offscreen_) glFinish();
    // The next frame draws into the multisampled buffers again.
    if (multiSampling_ && renderer_->multiSampling())
        glBindFramebuffer(GL_FRAMEBUFFER, renderer_->msaaFramebuffer());
    if (renderer_->drawingFramebuffer()) glBindFramebuffer(GL_FRAMEBUFFER, renderer_->drawingFramebuffer());
}

void EAGLView::layoutSubviews() {
    if (x11::windowGone()) return;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    // A window with no area (minimised on some window managers) keeps the buffers it has.
    if (width <= 0 || height <= 0) return;
    renderer_->resizeFromLayer(window_);
    size_ = renderer_->backingSize();
    const GxRect frame = bounds();
    textInput_.initWithFrame(frame, frame.size.width > 0.0f ? size_.width / frame.size.width : 1.0f);

    GxEGLView::sharedOpenGLView()->reshape(size_.width, size_.height);
    if (GxApplication* app = GxApplication::sharedApplication())
        app->applicationScreenSizeChanged(static_cast<int>(size_.width), static_cast<int>(size_.height));
    GxDirector::sharedDirector()->drawScene();
}

bool EAGLView::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    // A window dragged to a new size reports many sizes; only the last one is laid out.
    if (needsLayout_) {
        needsLayout_ = false;
        layoutSubviews();
    }
    return !quitRequested_;
}

void EAGLView::handleTouchesAfterKeyboardShow() {
    CustomUITextField::handleTouchesAfterKeyboardShow();
}

void EAGLView::touchesBegan(int id, float x, float y) {
    // While a keyboard is shown a tap is meant for it, not for the game: it ends the editing
    // of a focused edit box.
    if (textInput_.isKeyboardShown()) {
        handleTouchesAfterKeyboardShow();
        return;
    }
    if (activeTouches_.count(id)) return;
    activeTouches_[id] = GxPoint(x, y);
    int ids[1] = {id};
    float xs[1] = {x};
    float ys[1] = {y};
    GxEGLView::sharedOpenGLView()->handleTouchesBegin(1, ids, xs, ys);
}

void EAGLView::touchesMoved(int id, float x, float y) {
    if (textInput_.isKeyboardShown()) return;
    auto found = activeTouches_.find(id);
    if (found == activeTouches_.end()) return;
    found->second = GxPoint(x, y);
    int ids[1] = {id};
    float xs[1] = {x};
    float ys[1] = {y};
    GxEGLView::sharedOpenGLView()->handleTouchesMove(1, ids, xs, ys);
}

void EAGLView::touchesEnded(int id, float x, float y) {
    // A touch that began before the keyboard showed still ends, or its slot would stay taken.
    auto found = activeTouches_.find(id);
    if (found == activeTouches_.end()) return;
    activeTouches_.erase(found);
    int ids[1] = {id};
    float xs[1] = {x};
    float ys[1] = {y};
    GxEGLView::sharedOpenGLView()->handleTouchesEnd(1, ids, xs, ys);
}

void EAGLView::touchesCancelled() {
    mouseDown_ = false;
    if (activeTouches_.empty()) return;
    std::vector<int> ids;
    std::vector<float> xs, ys;
    for (const auto& [id, point] : activeTouches_) {
        ids.push_back(id);
        xs.push_back(point.x);
        ys.push_back(point.y);
    }
    activeTouches_.clear();
    GxEGLView::sharedOpenGLView()->handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), xs.data(),
                                                       ys.data());
}

bool EAGLView::isFullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void EAGLView::setFullscreen(bool fullscreen) {
    if (fullscreen == isFullscreen()) return;
    // The desktop's own mode: no mode switch, and the new size arrives as a resize.
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        GxLog("cannot switch %s full screen: %s", fullscreen ? "to" : "from", SDL_GetError());
}

void EAGLView::handleEvent(const SDL_Event& event) {
    if (x11::isDestroyEvent(event)) {
        // Nothing can be drawn any more; the game ends as if closed, saving on its way out.
        touchesCancelled();
        quitRequested_ = true;
        if (lifecycle_) lifecycle_->quit();
        return;
    }
    if (textInput_.handleEvent(event)) return;
    switch (event.type) {
        case SDL_QUIT: {
            // A closed window's quit follows its close event; the game's own request says so
            // itself; any other (SIGINT, SIGTERM) comes from outside, with no one to ask.
            const GxApplication::QuitRequest request = GxApplication::takeQuitRequest();
            const bool askedByPlayer = windowClosing_ || request == GxApplication::QuitRequest::Asked;
            windowClosing_ = false;
            if (request != GxApplication::QuitRequest::Confirmed && lifecycle_ &&
                !lifecycle_->mayQuit(askedByPlayer))
                break;
            quitRequested_ = true;
            if (lifecycle_) lifecycle_->quit();
            break;
        }
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) setFullscreen(!isFullscreen());
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    windowClosing_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    setNeedsLayout();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Fingers and a held button lose their window with the focus: their ends
                    // would never come.
                    touchesCancelled();
                    if (lifecycle_) lifecycle_->focusLost();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (lifecycle_) lifecycle_->focusGained();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    touchesCancelled();
                    if (lifecycle_) lifecycle_->minimized();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    if (lifecycle_) lifecycle_->restored();
                    break;
                default:
                    break;
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are normalised to the window; the GL view takes pixels.
            const int id = reduceFingerId(event.tfinger.touchId, event.tfinger.fingerId);
            const float x = event.tfinger.x * static_cast<float>(getWidth());
            const float y = event.tfinger.y * static_cast<float>(getHeight());
            if (event.type == SDL_FINGERDOWN)
                touchesBegan(id, x, y);
            else if (event.type == SDL_FINGERMOTION)
                touchesMoved(id, x, y);
            else
                touchesEnded(id, x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            const Uint32 which = event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which;
            if (which == SDL_TOUCH_MOUSEID) break;
            if (event.type == SDL_MOUSEMOTION) {
                if (mouseDown_ && (event.motion.state & SDL_BUTTON_LMASK)) {
                    const GxPoint p = convertPointFromViewToSurface(
                        GxPoint(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
                    touchesMoved(kMouseTouchId, p.x, p.y);
                }
                break;
            }
            if (event.button.button != SDL_BUTTON_LEFT) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down == mouseDown_) break;
            mouseDown_ = down;
            const GxPoint p = convertPointFromViewToSurface(
                GxPoint(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            if (down)
                touchesBegan(kMouseTouchId, p.x, p.y);
            else
                touchesEnded(kMouseTouchId, p.x, p.y);
            break;
        }
        default:
            break;
    }
}

}  // namespace gx
