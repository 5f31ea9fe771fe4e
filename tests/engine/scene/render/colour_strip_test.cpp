#include "engine/scene/render/colour_strip.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/render/gl_state_cache.h"
#include "tests/engine/scene/render/pixel_gl_fixture.h"

namespace gx {
namespace {

using kxtest::Rgba;

class ColourStripTest : public kxtest::PixelGlTest {};

// The strip is drawn as indexed triangle pairs: every triangle of the strip must still be
// filled, the lone last one of an odd count included, and nothing beyond them.
TEST_F(ColourStripTest, FillsEveryTriangleOfTheStripOddCountsIncluded) {
    const gxColor4B red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    // Pairs across x 10..50 at y 10, 20, 30; a fifth point closes a triangle up to (10, 40).
    std::vector<gxVertex2F> points = {{10, 10}, {50, 10}, {10, 20}, {50, 20}, {10, 30}, {50, 30}, {10, 40}};
    std::vector<gxColor4B> colours = {red, red, red, red, blue, blue, blue};
    GxColourStrip* strip = GxColourStrip::create(points, colours, gxBlendFunc{GL_ONE, GL_ZERO});
    ASSERT_NE(strip, nullptr);
    strip->visit();
    EXPECT_EQ(gl().pixel(30, 12), (Rgba{255, 0, 0, 255})) << "first pair";
    EXPECT_EQ(gl().pixel(48, 18), (Rgba{255, 0, 0, 255})) << "first pair, its second triangle";
    const Rgba middle = gl().pixel(30, 25);
    EXPECT_GT(middle.r, 0);
    EXPECT_GT(middle.b, 0) << "the second pair runs from red to blue";
    EXPECT_EQ(gl().pixel(12, 35), (Rgba{0, 0, 255, 255})) << "the lone last triangle";
    EXPECT_EQ(gl().pixel(45, 38), (Rgba{0, 0, 0, 0})) << "beside the last triangle";
    EXPECT_EQ(gl().pixel(30, 45), (Rgba{0, 0, 0, 0})) << "above the strip";
}

TEST_F(ColourStripTest, MoreThanSixteenBitsOfPointsIsRefused) {
    std::vector<gxVertex2F> points(65537, gxVertex2F{0, 0});
    EXPECT_EQ(GxColourStrip::create(points, {}, gxBlendFunc{GL_ONE, GL_ZERO}), nullptr);
}

}  // namespace
}  // namespace gx
