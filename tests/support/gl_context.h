// An offscreen OpenGL ES 2.0 context for rendering tests (tools/offscreen_gl: EGL on Mesa's
// surfaceless platform with a framebuffer object of a given size). Tests draw into it and read
// the pixels back.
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

#include "tools/offscreen_gl/offscreen_gl.h"

namespace kxtest {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& os, const Rgba& c);
// True when every channel differs by at most tolerance (rasteriser rounding).
bool nearColor(const Rgba& a, const Rgba& b, int tolerance = 2);

// The offscreen context of the level runner, with a pixel read-back in the tests' colour type.
class GlContext : public kxgl::OffscreenGl {
public:
    using kxgl::OffscreenGl::OffscreenGl;

    // One pixel in GL window coordinates: (0, 0) is the bottom-left corner.
    Rgba pixel(int x, int y) const;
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
