// An offscreen OpenGL ES 2.0 context: EGL on Mesa's surfaceless platform (no display, no window;
// llvmpipe renders) with a framebuffer object of a given size that has an RGBA8 colour texture
// and a 24-bit depth / 8-bit stencil renderbuffer. The level runner draws levels into it and
// the rendering tests read their pixels back from it (their fixture adds GoogleTest on top).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kxgl {

// The bound framebuffer's lower-left width * height pixels as RGBA bytes with the top row first,
// as image files store them: for any current context, the game's own surface included.
std::vector<uint8_t> readFramebufferTopDown(int width, int height);

class OffscreenGl {
public:
    // Creates the context and the framebuffer and makes both current. Check ok().
    OffscreenGl(int width, int height);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    bool ok() const { return ok_; }
    // Why creation failed, empty when ok().
    const std::string& error() const { return error_; }

    int width() const { return width_; }
    int height() const { return height_; }
    // The framebuffer object drawn into (bound after construction).
    unsigned framebuffer() const { return fbo_; }

    // Makes this context current and binds its framebuffer and full viewport again.
    void makeCurrent();
    // Clears colour, depth and stencil.
    void clear(float r, float g, float b, float a);

    // The whole framebuffer, width * height RGBA bytes, GL row order (bottom row first).
    std::vector<uint8_t> readPixels() const;
    // The same with the top row first, as image files store it.
    std::vector<uint8_t> readTopDown() const;

private:
    bool fail(const std::string& why);

    int width_;
    int height_;
    bool ok_ = false;
    std::string error_;
    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned fbo_ = 0;
    unsigned colorTexture_ = 0;
    unsigned depthStencil_ = 0;
};

}  // namespace kxgl
