/*
 * Tests GxSprite on its own, outside any batch node. It checks the quad built from a texture or
 * sprite frame (corner positions and texture coordinates under trimming, rotation and content
 * scale), colours and blend functions for straight and premultiplied alpha, the shared white
 * texture used when none is given, failed creation, and the pixels drawn for rotated frames,
 * blending, fading out and animation frames. Quad checks read getQuad() directly, with vertices in
 * the sprite's local space and texture coordinates as fractions of the texture. Drawing checks
 * read the framebuffer, where one unit is one pixel and (0, 0) is the bottom-left.
 */
#include "engine/scene/render/sprite.h"

#include <gtest/gtest.h>

#include "engine/scene/actions/animation.h"
#include "engine/scene/actions/animation_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/render/sprite_frame.h"
#include "tests/engine/scene/render/sprite_gl_fixture.h"

namespace gx {
namespace {

using kxtest::Rgba;

class SpriteTest : public kxtest::SpriteGlTest {
protected:
    // EXPECT_FLOAT_EQ allows a few units in the last place, so exact fractions such as 140 / 256
    // compare reliably.
    static void expectVertex(const gxV3F_C4B_T2F& v, float x, float y) {
        EXPECT_FLOAT_EQ(v.vertices.x, x);
        EXPECT_FLOAT_EQ(v.vertices.y, y);
    }
    // Texture coordinates run from 0 at the texture's left and top to 1 at its right and bottom.
    static void expectTex(const gxV3F_C4B_T2F& v, float u, float t) {
        EXPECT_FLOAT_EQ(v.texCoords.u, u);
        EXPECT_FLOAT_EQ(v.texCoords.v, t);
    }
};

// A 64 x 32 texture gives a 64 x 32 content size anchored at its centre and corners from local (0,
// 0) to (64, 32). Its texture coordinates are flipped vertically: the top-left corner samples v =
// 0, the texture's first row, and the bottom-left samples v = 1.
TEST_F(SpriteTest, WholeTextureGivesSizeCornersAndCoordinates) {
    GxSprite* sprite = GxSprite::createWithTexture(texture(64, 32, quadrants(64, 32)));
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 64);
    EXPECT_FLOAT_EQ(sprite->getContentSize().height, 32);
    EXPECT_FLOAT_EQ(sprite->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(sprite->getAnchorPoint().y, 0.5f);
    const gxV3F_C4B_T2F_Quad& q = sprite->getQuad();
    expectVertex(q.bl, 0, 0);
    expectVertex(q.br, 64, 0);
    expectVertex(q.tl, 0, 32);
    expectVertex(q.tr, 64, 32);
    expectTex(q.tl, 0, 0);
    expectTex(q.br, 1, 1);
    expectTex(q.bl, 0, 1);
    expectTex(q.tr, 1, 0);
    EXPECT_EQ(q.tl.colors, (gxColor4B{255, 255, 255, 255}));
}

// The quad sits at the centre of the 32 x 32 untrimmed size, moved by the offset: x = (32 - 20) /
// 2 + 2 = 8 and y = (32 - 10) / 2 - 3 = 8, so its corners run from (8, 8) to (8 + 20, 8 + 10) =
// (28, 18).
TEST_F(SpriteTest, TrimmedFrameIsPlacedInsideItsUntrimmedSize) {
    GxTexture2D* tex = texture(64, 64, quadrants(64, 64));
    GxSpriteFrame* frame =
        GxSpriteFrame::createWithTexture(tex, GxRect(0, 0, 20, 10), false, GxPoint(2, -3), GxSize(32, 32));
    GxSprite* sprite = GxSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 32);
    EXPECT_FLOAT_EQ(sprite->getContentSize().height, 32);
    EXPECT_FLOAT_EQ(sprite->getOffsetPosition().x, 8);
    EXPECT_FLOAT_EQ(sprite->getOffsetPosition().y, 8);
    expectVertex(sprite->getQuad().bl, 8, 8);
    expectVertex(sprite->getQuad().tr, 28, 18);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));

    // The frame it reports is the one it shows, back in pixels.
    GxSpriteFrame* shown = sprite->displayFrame();
    EXPECT_TRUE(shown->getRectInPixels().equals(GxRect(0, 0, 20, 10)));
    EXPECT_TRUE(shown->getOffsetInPixels().equals(GxPoint(2, -3)));
    EXPECT_TRUE(shown->getOriginalSizeInPixels().equals(GxSize(32, 32)));
}

// A rotated 20 x 40 frame spans 40 texels across and 20 down in the texture, x 100 to 140 and y 50
// to 70. Its top-left corner samples the region's top-right (140, 50) and its bottom-left samples
// (100, 50), while the drawn quad keeps the unrotated 20 x 40 size.
TEST_F(SpriteTest, RotatedFrameRunsItsWidthDownTheTexture) {
    GxTexture2D* tex = texture(256, 256, [](int, int) { return Rgba{255, 255, 255, 255}; });
    GxSpriteFrame* frame =
        GxSpriteFrame::createWithTexture(tex, GxRect(100, 50, 20, 40), true, GxPoint(), GxSize(20, 40));
    GxSprite* sprite = GxSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    const gxV3F_C4B_T2F_Quad& q = sprite->getQuad();
    expectTex(q.tl, 140 / 256.0f, 50 / 256.0f);
    expectTex(q.bl, 100 / 256.0f, 50 / 256.0f);
    expectTex(q.tr, 140 / 256.0f, 70 / 256.0f);
    expectTex(q.br, 100 / 256.0f, 70 / 256.0f);
    expectVertex(q.tr, 20, 40);
}

// At content scale 2 the rect (8, 8, 16, 16) in points covers texels 16 to 48 of the 64-wide
// texture, so the coordinates run from 16 / 64 = 0.25 to 48 / 64 = 0.75; vertices stay in points,
// so the far corner is (16, 16).
TEST_F(SpriteTest, PointRectsScaleToPixelsForCoordinates) {
    GxDirector::sharedDirector()->setContentScaleFactor(2);
    GxTexture2D* tex = texture(64, 64, quadrants(64, 64));
    GxSprite* sprite = GxSprite::createWithTexture(tex, GxRect(8, 8, 16, 16));
    const gxV3F_C4B_T2F_Quad& q = sprite->getQuad();
    expectTex(q.tl, 0.25f, 0.25f);
    expectTex(q.br, 0.75f, 0.75f);
    expectVertex(q.tr, 16, 16);
}

// At opacity 128 on white, a premultiplied texture scales the vertex colour to (128, 128, 128,
// 128), since 255 * 128 / 255 = 128, and blends with (GL_ONE, 1 - source alpha). A straight one
// keeps the colour at 255, lowers only alpha, and blends with (GL_SRC_ALPHA, 1 - source alpha).
TEST_F(SpriteTest, OpacityPremultipliesColoursOnlyForPremultipliedTextures) {
    const auto white = [](int, int) { return Rgba{255, 255, 255, 255}; };
    struct Case {
        bool premultiplied;
        gxColor4B expected;
        GLenum src;
    };
    for (const Case& c :
         {Case{true, {128, 128, 128, 128}, GL_ONE}, Case{false, {255, 255, 255, 128}, GL_SRC_ALPHA}}) {
        // The PNG path through the texture cache gives premultiplied alpha, while texture()
        // uploads raw straight-alpha bytes.
        GxTexture2D* tex =
            c.premultiplied ? premultipliedTexture("pm.png", 2, 2, white) : texture(2, 2, white);
        ASSERT_EQ(tex->hasPremultipliedAlpha(), c.premultiplied);
        GxSprite* sprite = GxSprite::createWithTexture(tex);
        sprite->setColor({255, 255, 255});
        sprite->setOpacity(128);
        EXPECT_EQ(sprite->getQuad().bl.colors, c.expected) << c.premultiplied;
        EXPECT_EQ(sprite->getQuad().tr.colors, c.expected) << c.premultiplied;
        EXPECT_EQ(sprite->getBlendFunc().src, c.src);
        EXPECT_EQ(sprite->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
        EXPECT_EQ(sprite->isOpacityModifyRGB(), c.premultiplied);
    }
}

// create() and a null texture with a rect both end up on the same 2 x 2 white texture, cached
// under gx_2x2_white_image, and setTexture(nullptr) picks that same texture again.
TEST_F(SpriteTest, NullTextureFallsBackToOneCachedWhiteTexture) {
    GxSprite* a = GxSprite::create();
    GxSprite* b = GxSprite::createWithTexture(nullptr, GxRect(0, 0, 4, 4));
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getTexture()->getPixelsWide(), 2u);
    EXPECT_EQ(GxTextureCache::sharedTextureCache()->textureForKey("gx_2x2_white_image"), a->getTexture());
    b->setTexture(nullptr);
    EXPECT_EQ(a->getTexture(), b->getTexture());

    // Because the fallback texture is white, the drawn pixel is exactly the sprite's colour,
    // green, at its centre (10, 10).
    b->setPosition(GxPoint(10, 10));
    b->setColor({0, 255, 0});
    b->visit();
    EXPECT_EQ(gl().pixel(10, 10), (Rgba{0, 255, 0, 255}));
}

// Each failed path returns null instead of a sprite without a texture.
TEST_F(SpriteTest, UnknownFrameNameOrFileGivesNoSprite) {
    EXPECT_EQ(GxSprite::createWithSpriteFrameName("nope.png"), nullptr);
    EXPECT_EQ(GxSprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(GxSprite::create("missing-file.png"), nullptr);
    // A sprite made with new belongs to the test, so it is released even though its init failed.
    auto* sprite = new GxSprite();
    EXPECT_FALSE(sprite->initWithSpriteFrameName("nope.png"));
    sprite->release();
}

// The image is drawn upright wherever the texture stores it: plain, or turned by 90 degrees
// (its top-left corner at the region's top-right) and trimmed inside a larger untrimmed size.
TEST_F(SpriteTest, FramesDrawUprightAtTheirPlace) {
    const int w = 8, h = 4;  // the image: quadrants of 4 x 2 pixels
    const kxtest::PixelFn image = quadrants(w, h);
    // Texture 32 x 16: the image plain at (0, 0), and turned at (16, 0) in a 4 x 8 region.
    GxTexture2D* tex = texture(32, 16, [&](int x, int y) {
        if (x < w && y < h) return image(x, y);
        if (x >= 16 && x < 16 + h && y < w) {
            // In region coordinates, texel (rx, ry) reads image(ry, h - 1 - rx): the image's
            // top-left (0, 0) lands at region (3, 0), the region's top-right, which is the layout
            // the rotated frame describes.
            const int rx = x - 16, ry = y;
            return image(ry, h - 1 - rx);
        }
        return Rgba{0, 0, 0, 0};
    });
    GxSpriteFrame* plain =
        GxSpriteFrame::createWithTexture(tex, GxRect(0, 0, w, h), false, GxPoint(), GxSize(w, h));
    // Trimmed: untrimmed 16 x 8, image shifted 2 right and 1 down from the centre.
    GxSpriteFrame* turned =
        GxSpriteFrame::createWithTexture(tex, GxRect(16, 0, w, h), true, GxPoint(2, -1), GxSize(16, 8));

    // With anchor (0, 0), each sprite's untrimmed box has its bottom-left at the sprite's
    // position, so screen pixels follow from the frame alone.
    GxSprite* a = GxSprite::createWithSpriteFrame(plain);
    a->setAnchorPoint(GxPoint(0, 0));
    a->setPosition(GxPoint(4, 4));
    GxSprite* b = GxSprite::createWithSpriteFrame(turned);
    b->setAnchorPoint(GxPoint(0, 0));
    b->setPosition(GxPoint(20, 20));
    gxGLBlendFunc(GL_ONE, GL_ZERO);
    a->visit();
    b->visit();

    // Plain: bottom-left of the image at (4, 4).
    EXPECT_EQ(gl().pixel(4, 7), image(0, 0));
    // The plain image covers x 4 to 11 and y 4 to 7, so image row 0 is screen row 7 and image row
    // 3 is screen row 4.
    EXPECT_EQ(gl().pixel(11, 7), image(7, 0));
    EXPECT_EQ(gl().pixel(4, 4), image(0, 3));
    EXPECT_EQ(gl().pixel(11, 4), image(7, 3));
    // Turned and trimmed: the 8 x 4 image sits at (4 + 2, 2 - 1) inside the 16 x 8 box at (20, 20).
    const int x0 = 20 + 6, y0 = 20 + 1;
    EXPECT_EQ(gl().pixel(x0, y0 + 3), image(0, 0));
    EXPECT_EQ(gl().pixel(x0 + 7, y0 + 3), image(7, 0));
    EXPECT_EQ(gl().pixel(x0, y0), image(0, 3));
    EXPECT_EQ(gl().pixel(x0 + 7, y0), image(7, 3));
    // x0 and y0 put the turned image at x 26 to 33 and y 21 to 24; this pixel and the next two lie
    // just outside that box and must keep the cleared transparent black.
    EXPECT_EQ(gl().pixel(x0 - 1, y0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(gl().pixel(x0 + 8, y0 + 3), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(gl().pixel(x0, y0 + 4), (Rgba{0, 0, 0, 0}));
}

// Straight alpha blends with (source alpha, 1 - source alpha); premultiplied with
// (1, 1 - source alpha). Half-transparent red over blue comes out the same either way.
TEST_F(SpriteTest, StraightAndPremultipliedAlphaBlendAlike) {
    const auto halfRed = [](int, int) { return Rgba{255, 0, 0, 128}; };
    GxSprite* straight = GxSprite::createWithTexture(texture(8, 8, halfRed));
    GxSprite* premultiplied = GxSprite::createWithTexture(premultipliedTexture("half.png", 8, 8, halfRed));
    straight->setPosition(GxPoint(10, 10));
    premultiplied->setPosition(GxPoint(30, 10));
    gl().clear(0, 0, 1, 1);
    straight->visit();
    // Expected values below: for the straight sprite, red is 255 * 128 / 255 = 128, blue is 255 *
    // 127 / 255 = 127, and alpha is about 128 * 128 / 255 + 127 = 64 + 127 = 191. The
    // premultiplied texel is already (128, 0, 0, 128) and adds in full, so its alpha is 128 + 127
    // = 255.
    premultiplied->visit();
    // Colours agree; the framebuffer's alpha differs, as the source factor applies to it too.
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(10, 10), Rgba{128, 0, 127, 191}, 1)) << gl().pixel(10, 10);
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(30, 10), Rgba{128, 0, 127, 255}, 1)) << gl().pixel(30, 10);

    // Half opacity on an opaque texture: the premultiplied sprite scales its colour too.
    const auto red = [](int, int) { return Rgba{255, 0, 0, 255}; };
    // Opaque red at opacity 128 reaches the blend as half-transparent red did: source alpha 128
    // for the straight sprite, and colour and alpha both scaled to 128 for the premultiplied one,
    // so the expected pixels repeat the first pair.
    GxSprite* s1 = GxSprite::createWithTexture(texture(8, 8, red));
    GxSprite* s2 = GxSprite::createWithTexture(premultipliedTexture("red.png", 8, 8, red));
    s1->setOpacity(128);
    s2->setOpacity(128);
    s1->setPosition(GxPoint(10, 40));
    s2->setPosition(GxPoint(30, 40));
    s1->visit();
    s2->visit();
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(10, 40), Rgba{128, 0, 127, 191}, 1)) << gl().pixel(10, 40);
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(30, 40), Rgba{128, 0, 127, 255}, 1)) << gl().pixel(30, 40);
}

// A sprite at opacity 0 is not drawn when drawing it could not change a pixel: its colour is
// transparent black (or its source factor is the source's alpha) and the blend keeps the
// destination under a transparent source. Blends that add or scale by its colour still draw.
TEST_F(SpriteTest, AFadedOutSpriteIsSkippedOnlyWhereItWouldChangeNothing) {
    const auto red = [](int, int) { return Rgba{255, 0, 0, 255}; };
    const Rgba blue{0, 0, 255, 255};
    struct Case {
        const char* name;
        bool premultiplied;
        gxBlendFunc blend;  // {0, 0}: the texture's own
        Rgba expected;
        bool drawn;
    };
    // On opaque blue: straight alpha 0 under (GL_SRC_ALPHA, ...) adds nothing, and the
    // premultiplied colour (0, 0, 0, 0) adds nothing even under (GL_ONE, GL_ONE). A straight
    // sprite keeps red at 255, so (GL_ONE, GL_ONE) gives magenta. (GL_ZERO, GL_SRC_COLOR)
    // multiplies blue by red's (1, 0, 0) and the destination alpha by source alpha 0, leaving (0,
    // 0, 0, 0).
    const Case cases[] = {
        {"straight, its own blend", false, {0, 0}, blue, false},
        {"premultiplied, its own blend", true, {0, 0}, blue, false},
        {"premultiplied, added", true, {GL_ONE, GL_ONE}, blue, false},
        {"straight, added: its colour is not faded", false, {GL_ONE, GL_ONE}, Rgba{255, 0, 255, 255}, true},
        {"straight, multiplying the destination", false, {GL_ZERO, GL_SRC_COLOR}, Rgba{0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GxSprite* sprite = GxSprite::createWithTexture(
            c.premultiplied ? premultipliedTexture("red.png", 8, 8, red) : texture(8, 8, red));
        // The {0, 0} marker keeps the blend the sprite chose from its texture.
        if (c.blend.src != 0 || c.blend.dst != 0) sprite->setBlendFunc(c.blend);
        sprite->setPosition(GxPoint(10, 10));
        sprite->setOpacity(0);
        // Each case clears to opaque blue and counts draw calls around one visit, so a skipped
        // sprite shows as zero calls and an untouched blue pixel.
        gl().clear(0, 0, 1, 1);
        const unsigned long calls = gxDrawCallCount;
        sprite->visit();
        EXPECT_EQ(gxDrawCallCount - calls, c.drawn ? 1u : 0u);
        EXPECT_EQ(gl().pixel(10, 10), c.expected);
    }
}

TEST_F(SpriteTest, ShowsAFrameOfANamedAnimation) {
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255};
    // The left half is red and the right half green, so each 4 x 4 cell is a single colour.
    GxTexture2D* tex = texture(8, 4, [&](int x, int) { return x < 4 ? red : green; });
    auto cell = [&](float x) {
        return GxSpriteFrame::createWithTexture(tex, GxRect(x, 0, 4, 4), false, GxPoint(), GxSize(4, 4));
    };
    GxAnimation* blink = GxAnimation::create();
    blink->addSpriteFrame(cell(0));
    blink->addSpriteFrame(cell(4));
    GxAnimationCache::sharedAnimationCache()->addAnimation(blink, "blink");

    GxSprite* sprite = GxSprite::createWithSpriteFrame(cell(0));
    sprite->setAnchorPoint(GxPoint(0, 0));
    sprite->setPosition(GxPoint(8, 8));
    // Frame numbers count from 0, so 1 picks the second cell, the green one at x 4.
    sprite->setDisplayFrameWithAnimationName("blink", 1);
    // An unknown name or a frame number past the end leaves the frame shown.
    sprite->setDisplayFrameWithAnimationName("wink", 0);
    // A null name leaves the shown frame unchanged, as an unknown name does.
    sprite->setDisplayFrameWithAnimationName(nullptr, 0);
    sprite->setDisplayFrameWithAnimationName("blink", 2);
    gxGLBlendFunc(GL_ONE, GL_ZERO);
    // The 4 x 4 sprite anchored at (0, 0) and placed at (8, 8) covers 8 to 11 on both axes; pixel
    // (12, 8) is just outside and keeps the cleared transparent black.
    sprite->visit();

    EXPECT_EQ(gl().pixel(8, 8), green);
    EXPECT_EQ(gl().pixel(11, 11), green);
    EXPECT_EQ(gl().pixel(12, 8), (Rgba{0, 0, 0, 0}));
    // The fixture's teardown does not purge the animation cache, so the test clears it here to
    // keep blink out of later tests.
    GxAnimationCache::purgeSharedAnimationCache();
}

}  // namespace
}  // namespace gx
