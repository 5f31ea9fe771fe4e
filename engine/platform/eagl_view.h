// The platform surface everything is drawn on: an SDL window with an OpenGL ES 2.0 context
// made through EGL (RGBA8 colour without alpha in the window visual, 24-bit depth, 8-bit
// stencil). It presents finished frames, turns window events into the application's life
// cycle, turns fingers and the left mouse button into the touch arrays of the GL view, and
// passes text input on to its keyboard side (eagl_view_text_input.h).
// The last view created is the shared one. Headless runs use SDL's offscreen video driver.
#pragma once

#include <SDL.h>

#include "engine/platform/eagl_view_text_input.h"

namespace gx {

class GxAppLifecycle;

class EAGLView {
public:
    // Opens a window of `width` x `height` points with its GL context; null on failure
    // (logged). The new view becomes the shared view.
    static EAGLView* create(const char* title, int width, int height);
    static EAGLView* sharedEGLView();
    ~EAGLView();
    EAGLView(const EAGLView&) = delete;
    EAGLView& operator=(const EAGLView&) = delete;

    // The drawable size in pixels.
    int getWidth() const;
    int getHeight() const;

    bool makeCurrent();
    void swapBuffers();

    // Window events go to this tracker (not owned; may be null).
    void setLifecycle(GxAppLifecycle* lifecycle) { lifecycle_ = lifecycle; }

    // Handles every pending window event. Returns false once the user asked to quit.
    bool pumpEvents();
    // Handles one event; exposed so input can be fed without a window system.
    void handleEvent(const SDL_Event& event);

    // The keyboard and typed text.
    EAGLViewTextInput& textInput() { return textInput_; }

    SDL_Window* window() const { return window_; }
    SDL_GLContext context() const { return context_; }

    // Touch id of the left mouse button; SDL finger ids are reduced to other values.
    static constexpr int kMouseTouchId = -0x4d4f5553;

private:
    EAGLView() = default;
    void sendTouch(Uint32 type, int id, float x, float y);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GxAppLifecycle* lifecycle_ = nullptr;
    bool quitRequested_ = false;
    bool mouseDown_ = false;
    EAGLViewTextInput textInput_;
};

}  // namespace gx
