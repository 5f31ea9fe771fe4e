// The platform surface everything is drawn on: a resizable SDL window whose OpenGL ES 2.0
// context and framebuffers belong to its renderer (es2_renderer.h), made through EGL. It
// presents finished frames (resolving them first when multisampled), lays its buffers out
// again and redraws when the window's size changes, turns window events into the
// application's life cycle (a window destroyed from outside ends it like a close), switches
// full screen on F11, turns fingers and the left mouse button into the touch arrays
// of the GL view, and passes text input on to its keyboard side (eagl_view_text_input.h).
// The last view created is the shared one. Headless runs use SDL's offscreen video driver.
#pragma once

#include <GLES2/gl2.h>
#include <SDL.h>

#include <map>

#include "engine/base/geometry.h"
#include "engine/platform/eagl_view_text_input.h"

namespace gx {

class GxAppLifecycle;
class GxES2Renderer;

// Colour formats of the drawable, by name.
extern const char* const kEAGLColorFormatRGBA8;
extern const char* const kEAGLColorFormatRGB565;

class EAGLView {
public:
    // The game's surface: RGBA8 colour, 24-bit depth with 8-bit stencil, no retained
    // backing, no multisampling. Opens a window of `width` x `height` points; null on
    // failure (logged). The new view becomes the shared view.
    static EAGLView* create(const char* title, int width, int height);
    // Any formats: `depthFormat` 0 (none), GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT24_OES or
    // GL_DEPTH24_STENCIL8_OES; `sharegroup` a context to share objects with, or null. With
    // multisampling the sample count is clamped to the driver's maximum.
    static EAGLView* create(const char* title, int width, int height, const char* pixelFormat,
                            GLenum depthFormat, bool preserveBackbuffer, SDL_GLContext sharegroup,
                            bool multiSampling, unsigned numberOfSamples);
    static EAGLView* sharedEGLView();
    ~EAGLView();
    EAGLView(const EAGLView&) = delete;
    EAGLView& operator=(const EAGLView&) = delete;

    // "EAGLColorFormat565" gives GL_RGB565; any other name GL_RGBA8_OES.
    static GLenum convertPixelFormat(const char* pixelFormat);

    // The drawable size in pixels.
    int getWidth() const;
    int getHeight() const;
    // The surface size in pixels as of the last layout.
    const GxSize& surfaceSize() const { return size_; }
    const char* pixelFormat() const { return pixelformat_; }
    GLenum depthFormat() const { return depthFormat_; }
    bool multiSampling() const { return multiSampling_; }
    void setMultiSampling(bool multiSampling) { multiSampling_ = multiSampling; }
    GxES2Renderer* renderer() const { return renderer_; }

    // View points (the window's size in points, origin top left) to surface pixels.
    GxPoint convertPointFromViewToSurface(const GxPoint& point) const;
    GxRect convertRectFromViewToSurface(const GxRect& rect) const;

    bool makeCurrent();
    void swapBuffers();
    // Resizes the buffers to the window, lays the GL view object and the director out on
    // the new frame and draws one frame at once.
    void layoutSubviews();
    // Asks for a layout after the pending window events (a window resize asks for one).
    void setNeedsLayout() { needsLayout_ = true; }

    // Full screen on the desktop's own mode, or a window again (F11 switches).
    bool isFullscreen() const;
    void setFullscreen(bool fullscreen);

    // Window events go to this tracker (not owned; may be null).
    void setLifecycle(GxAppLifecycle* lifecycle) { lifecycle_ = lifecycle; }

    // Handles every pending window event. Returns false once the user asked to quit.
    bool pumpEvents();
    // Handles one event; exposed so input can be fed without a window system.
    void handleEvent(const SDL_Event& event);

    // One platform touch phase in surface pixels (origin top left).
    void touchesBegan(int id, float x, float y);
    void touchesMoved(int id, float x, float y);
    void touchesEnded(int id, float x, float y);
    // Cancels every touch in progress (the window lost the focus or was minimised).
    void touchesCancelled();

    // What a tap does while the keyboard is shown instead of reaching the game: the focused
    // edit box's text field gives the keyboard up.
    void handleTouchesAfterKeyboardShow();

    // The keyboard and typed text.
    EAGLViewTextInput& textInput() { return textInput_; }

    SDL_Window* window() const { return window_; }
    SDL_GLContext context() const { return context_; }

    // Touch id of the left mouse button; SDL finger ids are reduced to other values.
    static constexpr int kMouseTouchId = -0x4d4f5553;

private:
    EAGLView() = default;
    bool setupSurfaceWithSharegroup(SDL_GLContext sharegroup);
    GxRect bounds() const;

    SDL_Window* window_ = nullptr;
    GxES2Renderer* renderer_ = nullptr;
    SDL_GLContext context_ = nullptr;
    const char* pixelformat_ = nullptr;
    GLenum depthFormat_ = 0;
    bool preserveBackbuffer_ = false;
    GxSize size_;
    bool multiSampling_ = false;
    unsigned requestedSamples_ = 0;
    // SDL's offscreen driver: a present does not make the rasteriser draw.
    bool offscreen_ = false;
    bool needsLayout_ = false;

    GxAppLifecycle* lifecycle_ = nullptr;
    bool quitRequested_ = false;
    // The window's close button was pressed: the quit that follows is the player's.
    bool windowClosing_ = false;
    bool mouseDown_ = false;
    // Touches whose begin was passed on, by platform id, at their last position: their end
    // is passed on even while the keyboard is shown, and a cancel names them all.
    std::map<int, GxPoint> activeTouches_;
    EAGLViewTextInput textInput_;
};

}  // namespace gx
