/*
 * Pixel and call-count tests for the immediate-mode drawing helpers, which draw onto the fixture's
 * 128-pixel-wide framebuffer and are then checked by reading pixels back or counting GL calls.
 * SetUp sets blending to replace (GL_ONE, GL_ZERO) and the draw colour to opaque white, so covered
 * pixels hold the draw colour unblended and can be compared exactly.
 */
#include "engine/scene/render/draw_primitives.h"

#include <gtest/gtest.h>

#include "engine/scene/director.h"
#include "engine/scene/render/gl_state_cache.h"
#include "tests/engine/scene/render/pixel_gl_fixture.h"
#include "tests/support/gl_call_counter.h"

namespace gx {
namespace {

using kxtest::Rgba;

class DrawPrimitivesTest : public kxtest::PixelGlTest {
protected:
    int width() const override { return 128; }
    void SetUp() override {
        PixelGlTest::SetUp();
        // Replacing instead of blending writes the draw colour as is, alpha included, which the
        // exact pixel checks below rely on.
        gxGLBlendFunc(GL_ONE, GL_ZERO);
        gxDrawColor4B(255, 255, 255, 255);
    }
    // Any value other than fully transparent black counts as drawn.
    bool lit(int x, int y) { return gl().pixel(x, y) != Rgba{0, 0, 0, 0}; }
};

TEST_F(DrawPrimitivesTest, DashedLineAlternatesDashesAndGaps) {
    kxtest::GlCallCounter calls;
    // Half-pixel coordinates run the line through the centres of row 10; dash length 10 over 100
    // units.
    gxDrawDashedLine(GxPoint(0.5f, 10.5f), GxPoint(100.5f, 10.5f), 10);
    EXPECT_EQ(calls.count("glDrawArrays"), 6);
    // Dashes 0-10, 20-30, ..., 100-110; gaps between.
    for (int dash = 0; dash < 6; ++dash) {
        // Samples the middle of each dash (x = 5, 25, ...) and the middle of the gap after it (x =
        // 15, 35, ...).
        EXPECT_TRUE(lit(dash * 20 + 5, 10)) << dash;
        EXPECT_FALSE(lit(dash * 20 + 15, 10)) << dash;
    }
}

TEST_F(DrawPrimitivesTest, DashedLineWithoutLengthOrDashDrawsNothing) {
    const unsigned long before = gxDrawCallCount;
    kxtest::GlCallCounter calls;
    // A zero dash, a negative dash and a zero-length line must all be rejected before any drawing.
    gxDrawDashedLine(GxPoint(0, 0), GxPoint(100, 0), 0);
    gxDrawDashedLine(GxPoint(0, 0), GxPoint(100, 0), -5);
    gxDrawDashedLine(GxPoint(7, 7), GxPoint(7, 7), 3);
    EXPECT_EQ(calls.count("glDrawArrays"), 0);
    // The engine's own draw counter must not move either.
    EXPECT_EQ(gxDrawCallCount, before);
}

TEST_F(DrawPrimitivesTest, OpenPolyLeavesTheClosingEdgeOut) {
    const GxPoint tri[] = {GxPoint(10.5f, 10.5f), GxPoint(50.5f, 10.5f), GxPoint(10.5f, 50.5f)};
    // With the closed flag false only edges 0-1 and 1-2 are drawn.
    gxDrawPoly(tri, 3, false);
    EXPECT_TRUE(lit(30, 10));
    EXPECT_TRUE(lit(30, 30));   // the hypotenuse
    EXPECT_FALSE(lit(10, 30));  // the closing edge
    gxDrawPoly(tri, 3, true);
    EXPECT_TRUE(lit(10, 30));
}

TEST_F(DrawPrimitivesTest, SolidShapesUseTheirOwnColourAndKeepTheCurrentOne) {
    gxDrawColor4B(255, 0, 0, 128);
    // The rect carries its own blue; the half-transparent red set above must survive it for the
    // line and outline.
    gxDrawSolidRect(GxPoint(0, 0), GxPoint(20, 20), gxColor4F{0, 0, 1, 1});
    gxDrawLine(GxPoint(40.5f, 0.5f), GxPoint(40.5f, 40.5f));
    gxDrawRect(GxPoint(60.5f, 10.5f), GxPoint(80.5f, 30.5f));
    // Blending is off, so the alpha of 128 is stored unchanged in the red pixels below.
    EXPECT_EQ(gl().pixel(10, 10), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(gl().pixel(40, 20), (Rgba{255, 0, 0, 128}));
    EXPECT_EQ(gl().pixel(70, 10), (Rgba{255, 0, 0, 128}));
    EXPECT_EQ(gl().pixel(80, 20), (Rgba{255, 0, 0, 128}));
    EXPECT_EQ(gl().pixel(70, 20), (Rgba{0, 0, 0, 0}));  // an outline only
}

TEST_F(DrawPrimitivesTest, FreeReleasesTheProgramAndDrawingTakesItAgain) {
    gxDrawLine(GxPoint(0.5f, 0.5f), GxPoint(10.5f, 0.5f));
    gxDrawFree();
    // Purging after gxDrawFree drops any cached program, so the next draw must fetch one again;
    // the lit pixel proves it did.
    GxShaderCache::purgeSharedShaderCache();
    gxDrawLine(GxPoint(0.5f, 5.5f), GxPoint(10.5f, 5.5f));
    EXPECT_TRUE(lit(5, 5));
}

}  // namespace
}  // namespace gx
