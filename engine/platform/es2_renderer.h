// The OpenGL ES 2.0 renderer behind the GL surface view: it owns the rendering context of
// a window and the framebuffers drawn into. The window's EGL surface is the colour storage
// of the default framebuffer (GL name 0) and follows the window's size by itself; with
// multisampling the frame is drawn into a framebuffer of multisampled colour and depth
// renderbuffers, sized on every resize and resolved into the window's framebuffer before
// the frame is shown. The sample count is clamped to what the driver offers; a driver that
// cannot multisample draws without it. Without multisampling, a depth format with stencil
// means a drawing framebuffer: the frame is drawn into a colour texture of the backing size
// and copied to the window by `present`, and the depth and stencil storage is attached only
// while a clipping node asks for it. The software rasteriser fills a framebuffer without
// depth or stencil storage on its quick path for rectangles, several times faster. Main
// thread only.
#pragma once

#include <GLES2/gl2.h>
#include <SDL.h>

#include <string>

#include "engine/base/geometry.h"

namespace gx {

class GxES2Renderer {
public:
    // Creates the context for `window` (sharing objects with `sharegroup` when given) and
    // makes it current. The window must have been made with the GL attributes of the
    // formats. Null when the context cannot be made or made current (logged).
    static GxES2Renderer* create(SDL_Window* window, GLenum depthFormat, GLenum pixelFormat,
                                 SDL_GLContext sharegroup, bool multiSampling, unsigned numberOfSamples);
    ~GxES2Renderer();
    GxES2Renderer(const GxES2Renderer&) = delete;
    GxES2Renderer& operator=(const GxES2Renderer&) = delete;

    // Takes the window's drawable size as the backing size and, with multisampling, gives
    // the multisampled buffers storage of that size. False when the framebuffer drawn into
    // is not complete (logged).
    bool resizeFromLayer(SDL_Window* window);
    GxSize backingSize() const;
    int backingWidth() const { return backingWidth_; }
    int backingHeight() const { return backingHeight_; }

    // With multisampling: resolves the drawn frame into the default framebuffer. The
    // caller shows the frame and then binds the multisampled framebuffer again.
    void resolveMultisampling();
    // With a drawing framebuffer: copies the frame into the default framebuffer. The caller
    // shows the frame and then binds the drawing framebuffer again.
    void present();
    // Attaches (true) or detaches the depth and stencil storage of the drawing framebuffer;
    // true when the bound framebuffer has stencil storage after the call.
    bool attachStencil(bool attach);
    // Whether this configuration draws through a drawing framebuffer; the window then needs
    // no depth or stencil of its own.
    static bool usesDrawingFramebuffer(GLenum depthFormat, bool multiSampling) {
        return !multiSampling && depthFormat == kDepth24Stencil8;
    }
    GLuint drawingFramebuffer() const { return drawingFramebuffer_; }
    GLuint drawingTexture() const { return drawingTexture_; }

    SDL_GLContext context() const { return context_; }
    GLuint defaultFramebuffer() const { return defaultFramebuffer_; }
    GLuint colorRenderbuffer() const { return colorRenderbuffer_; }
    GLuint depthBuffer() const { return depthBuffer_; }
    GLuint msaaFramebuffer() const { return msaaFramebuffer_; }
    GLuint msaaColorbuffer() const { return msaaColorbuffer_; }
    bool multiSampling() const { return multiSampling_; }
    int samplesToUse() const { return samplesToUse_; }
    GLenum depthFormat() const { return depthFormat_; }
    GLenum pixelFormat() const { return pixelFormat_; }

    // "<GxES2Renderer = 0x… | size = WxH>"
    std::string description() const;

private:
    GxES2Renderer() = default;
    bool init(SDL_Window* window, GLenum depthFormat, GLenum pixelFormat, SDL_GLContext sharegroup,
              bool multiSampling, unsigned numberOfSamples);
    GLenum multisampleColorFormat() const;

    int backingWidth_ = 0;
    int backingHeight_ = 0;
    int samplesToUse_ = 0;
    bool multiSampling_ = false;
    GLenum depthFormat_ = 0;
    GLenum pixelFormat_ = 0;
    GLuint defaultFramebuffer_ = 0;
    GLuint colorRenderbuffer_ = 0;
    GLuint depthBuffer_ = 0;
    GLuint msaaFramebuffer_ = 0;
    GLuint msaaColorbuffer_ = 0;
    GLuint drawingFramebuffer_ = 0;
    GLuint drawingTexture_ = 0;
    GLuint presentProgram_ = 0;
    bool stencilAttached_ = false;
    static constexpr GLenum kDepth24Stencil8 = 0x88F0;
    SDL_GLContext context_ = nullptr;
};

}  // namespace gx
