// An offscreen OpenGL ES 2.0 context for rendering tests: EGL on Mesa's surfaceless platform
// (no display, no window; llvmpipe renders), with a framebuffer object of a given size that has
// an RGBA8 colour texture and a 24-bit depth / 8-bit stencil renderbuffer. Tests draw into it
// and read the pixels back.
//
// Use the GlTest fixture for tests that need GL; its SetUp fails the test (it never skips)
// when no context can be made:
//     class MyDrawTest : public kxtest::GlTest {};
//     TEST_F(MyDrawTest, Draws) { ...draw...; EXPECT_EQ(gl().pixel(3, 4), (kxtest::Rgba{255, 0, 0, 255})); }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kxtest {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& os, const Rgba& c);
// True when every channel differs by at most tolerance (rasteriser rounding).
bool nearColor(const Rgba& a, const Rgba& b, int tolerance = 2);

class GlContext {
public:
    // Creates the context and the framebuffer and makes both current. Check ok().
    GlContext(int width, int height);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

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
    // One pixel in GL window coordinates: (0, 0) is the bottom-left corner.
    Rgba pixel(int x, int y) const;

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

// Fixture: a current 64 x 64 context (override width() and height() for another size).
class GlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { gl_.reset(); }
    virtual int width() const { return 64; }
    virtual int height() const { return 64; }
    GlContext& gl() { return *gl_; }

private:
    std::unique_ptr<GlContext> gl_;
};

}  // namespace kxtest
