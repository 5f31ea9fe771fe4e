// Colour layers: the corner data they build from colour, opacity and size, and the pixels
// they fill on a real GL surface.
#include "engine/scene/layer_color.h"

#include <gtest/gtest.h>

#include "engine/scene/director.h"
#include "engine/scene/render/gl_state_cache.h"
#include "tests/engine/scene/render/pixel_gl_fixture.h"

namespace gx {
namespace {

using kxtest::Rgba;

// Every test here works in a 64 x 64 point window, which is the size create gives a layer.
class LayerColorTest : public kxtest::PixelGlTest {
protected:
    void SetUp() override {
        PixelGlTest::SetUp();
        GxDirector::sharedDirector()->setWinSizeInPoints(GxSize(64, 64));
    }
};

TEST_F(LayerColorTest, CreateFillsTheWindowWithTheColourAsFloats) {
    GxLayerColor* layer = GxLayerColor::create(gxColor4B{255, 0, 0, 128});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize().width, 64.0f);
    EXPECT_EQ(layer->getContentSize().height, 64.0f);
    for (int i = 0; i < 4; ++i) {
        // Each of the four corners holds the colour as floats, so 255 becomes 1.0 and 128 becomes
        // 128 / 255.
        const gxColor4F c = layer->getSquareColors()[i];
        EXPECT_EQ(c.r, 1.0f);
        EXPECT_EQ(c.g, 0.0f);
        EXPECT_EQ(c.b, 0.0f);
        EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
    }
    // The opacity is the alpha byte as given.
    EXPECT_EQ(layer->getOpacity(), 128);
    EXPECT_EQ(layer->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(layer->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_NE(layer->getShaderProgram(), nullptr);
}

TEST_F(LayerColorTest, ContentSizeGivesTheStripCorners) {
    GxLayerColor* layer = GxLayerColor::create(gxColor4B{0, 0, 255, 255});
    layer->setContentSize(GxSize(100, 50));
    const gxVertex2F* v = layer->getSquareVertices();
    // The corner order is bottom left, bottom right, top left, top right, so index 2 is (0, 50).
    const float expected[4][2] = {{0, 0}, {100, 0}, {0, 50}, {100, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << i;
    }
}

TEST_F(LayerColorTest, InitIsTransparentBlackAndOnlyInitChangesTheBlending) {
    GxLayerColor* made = new GxLayerColor();
    // Before init the blending is GL_ONE with one minus source alpha; init switches the source
    // factor to GL_SRC_ALPHA.
    EXPECT_EQ(made->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(made->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    ASSERT_TRUE(made->init());
    EXPECT_EQ(made->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(made->getOpacity(), 0);
    EXPECT_EQ(made->getColor(), (gxColor3B{0, 0, 0}));
    // The last corner reads transparent black after init.
    EXPECT_EQ(made->getSquareColors()[3], (gxColor4F{0, 0, 0, 0}));
    // The layer was made with new rather than create, so it is released here.
    made->release();
}

TEST_F(LayerColorTest, ColourAndOpacitySettersRefreshTheCorners) {
    GxLayerColor* layer = GxLayerColor::create(gxColor4B{255, 255, 255, 255});
    layer->setColor(gxColor3B{0, 255, 0});
    layer->setOpacity(51);
    // Index 2 holds green with alpha 51 / 255 = 0.2.
    EXPECT_EQ(layer->getSquareColors()[2], (gxColor4F{0, 1, 0, 0.2f}));

    // A cascade from the parent changes the displayed opacity, not yet the corners.
    layer->setCascadeOpacityEnabled(true);
    // A parent opacity of 0 makes the displayed opacity 0, but the corners keep 0.2 until
    // updateColor rebuilds them.
    layer->updateDisplayedOpacity(0);
    EXPECT_EQ(layer->getDisplayedOpacity(), 0);
    EXPECT_EQ(layer->getSquareColors()[2].a, 0.2f);
    layer->updateColor();
    EXPECT_EQ(layer->getSquareColors()[2].a, 0.0f);
}

TEST_F(LayerColorTest, DrawsItsRectangleAtItsPosition) {
    GxLayerColor* layer = GxLayerColor::create(gxColor4B{255, 0, 0, 255});
    layer->setContentSize(GxSize(20, 10));
    layer->setPosition(5, 8);
    // One visit of the layer adds exactly one draw call.
    const unsigned long before = gxDrawCallCount;
    layer->visit();
    EXPECT_EQ(gxDrawCallCount, before + 1);
    struct Probe {
        int x, y;
        Rgba expected;
    };
    // The 20 x 10 rectangle at (5, 8) covers x 5 to 24 and y 8 to 17; each clear probe lies one
    // pixel past an edge.
    const Probe probes[] = {
        {5, 8, {255, 0, 0, 255}}, {24, 17, {255, 0, 0, 255}}, {15, 12, {255, 0, 0, 255}},
        {4, 12, {0, 0, 0, 0}},    {25, 12, {0, 0, 0, 0}},     {15, 7, {0, 0, 0, 0}},
        {15, 18, {0, 0, 0, 0}},
    };
    for (const Probe& p : probes) EXPECT_EQ(gl().pixel(p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST_F(LayerColorTest, BlendsItsOpacityOverWhatIsBehind) {
    // Half red over opaque blue; the same factors blend alpha, so it ends at 0.5 * 0.5 + 0.5.
    gl().clear(0, 0, 1, 1);
    GxLayerColor* layer = GxLayerColor::create(gxColor4B{255, 0, 0, 128});
    layer->visit();
    // 128 / 255 is about 0.5, so red is 255 * 0.5 = 128 and blue keeps 255 * 0.5 = 127. Alpha is
    // 0.5 * 0.5 + 1 * 0.5 = 0.75, about 191.
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(32, 32), Rgba{128, 0, 127, 191})) << gl().pixel(32, 32);
    // The layer covers the whole 64 x 64 window, so the corner pixels blend the same way.
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(0, 0), Rgba{128, 0, 127, 191}));
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(63, 63), Rgba{128, 0, 127, 191}));
}

}  // namespace
}  // namespace gx
