// The nine-slice sprite: where its pieces come from in the texture, where they go and how
// far they stretch, how colour survives a rebuild, and what it looks like drawn.
#include "engine/extensions/scale9_sprite.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_batch_node.h"
#include "engine/scene/render/sprite_frame.h"
#include "engine/scene/render/sprite_frame_cache.h"
#include "tests/engine/scene/render/sprite_gl_fixture.h"

namespace gx {
namespace {

using kxtest::Rgba;

// The order of the piece table: rows from the image's top, columns from its left.
const char* const kPieceNames[9] = {"top-left", "top",         "top-right", "left",        "centre",
                                    "right",    "bottom-left", "bottom",    "bottom-right"};

std::array<GxSprite*, 9> piecesOf(const GxScale9Sprite* s) {
    return {s->getTopLeft(), s->getTop(),        s->getTopRight(), s->getLeft(),       s->getCentre(),
            s->getRight(),   s->getBottomLeft(), s->getBottom(),   s->getBottomRight()};
}

void expectRect(const GxRect& actual, const GxRect& expected, const std::string& what) {
    EXPECT_FLOAT_EQ(actual.origin.x, expected.origin.x) << what;
    EXPECT_FLOAT_EQ(actual.origin.y, expected.origin.y) << what;
    EXPECT_FLOAT_EQ(actual.size.width, expected.size.width) << what;
    EXPECT_FLOAT_EQ(actual.size.height, expected.size.height) << what;
}

class Scale9SpriteTest : public kxtest::SpriteGlTest {
protected:
    int width() const override { return 96; }
    int height() const override { return 96; }

    // A frame of a blank texture, registered in the shared cache under `name`.
    GxSpriteFrame* frame(const char* name, const GxRect& rect, bool rotated = false, int textureSide = 128) {
        GxTexture2D* tex = texture(textureSide, textureSide, [](int, int) {
            return Rgba{255, 255, 255, 255};
        });
        const GxSize size = rect.size;
        GxSpriteFrame* f = GxSpriteFrame::createWithTexture(tex, rect, rotated, GxPoint(), size);
        GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(f, name);
        return f;
    }

    // Where each piece was cut from (texture rectangle, points, texture orientation).
    static void expectSourceRects(GxScale9Sprite* s, const GxRect (&rects)[9], bool rotated) {
        const std::array<GxSprite*, 9> pieces = piecesOf(s);
        for (int i = 0; i < 9; ++i) {
            ASSERT_NE(pieces[i], nullptr) << kPieceNames[i];
            expectRect(pieces[i]->getTextureRect(), rects[i], kPieceNames[i]);
            EXPECT_EQ(pieces[i]->isTextureRectRotated(), rotated) << kPieceNames[i];
        }
    }

    struct Placement {
        float x, y, scaleX, scaleY;
    };
    // Where each piece sits in the sprite's space after a visit, and how it is stretched.
    static void expectPlacements(GxScale9Sprite* s, const Placement (&places)[9], const std::string& what) {
        const std::array<GxSprite*, 9> pieces = piecesOf(s);
        for (int i = 0; i < 9; ++i) {
            GxSprite* piece = pieces[i];
            const std::string where = what + " " + kPieceNames[i];
            EXPECT_FLOAT_EQ(piece->getAnchorPoint().x, 0) << where;
            EXPECT_FLOAT_EQ(piece->getAnchorPoint().y, 0) << where;
            EXPECT_FLOAT_EQ(piece->getPosition().x, places[i].x) << where;
            EXPECT_FLOAT_EQ(piece->getPosition().y, places[i].y) << where;
            EXPECT_FLOAT_EQ(piece->getScaleX(), places[i].scaleX) << where;
            EXPECT_FLOAT_EQ(piece->getScaleY(), places[i].scaleY) << where;
        }
    }
};

TEST_F(Scale9SpriteTest, NoInsetsCutsTheSourceIntoThirdsAndStretchesTheMiddle) {
    frame("alertDialog", GxRect(16, 8, 90, 60));
    GxScale9Sprite* s = GxScale9Sprite::create("alertDialog");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(s->getAnchorPoint().y, 0.5f);
    EXPECT_FLOAT_EQ(s->getContentSize().width, 90);
    EXPECT_FLOAT_EQ(s->getContentSize().height, 60);
    EXPECT_FLOAT_EQ(s->getSourceSize().width, 90);
    EXPECT_FLOAT_EQ(s->getPreferredSize().height, 60);
    expectRect(s->getCapInsetsInternal(), GxRect(30, 20, 30, 20), "thirds");
    EXPECT_EQ(s->getBatchNode()->getParent(), s);
    EXPECT_EQ(s->getBatchNode()->getChildrenCount(), 9u);

    // Thirds of 30 x 20, moved by the frame's origin (16, 8).
    const GxRect rects[9] = {
        {16, 8, 30, 20},  {46, 8, 30, 20},  {76, 8, 30, 20},  {16, 28, 30, 20}, {46, 28, 30, 20},
        {76, 28, 30, 20}, {16, 48, 30, 20}, {46, 48, 30, 20}, {76, 48, 30, 20},
    };
    expectSourceRects(s, rects, false);

    s->setPreferredSize(GxSize(300, 60));
    EXPECT_FLOAT_EQ(s->getPreferredSize().width, 300);
    s->visit();
    // (300 - 30 - 30) / 30 = 8 across; (60 - 20 - 20) / 20 = 1 up.
    const Placement places[9] = {
        {0, 40, 1, 1},   {30, 40, 8, 1}, {270, 40, 1, 1}, {0, 20, 1, 1},  {30, 20, 8, 1},
        {270, 20, 1, 1}, {0, 0, 1, 1},   {30, 0, 8, 1},   {270, 0, 1, 1},
    };
    expectPlacements(s, places, "300 x 60");
}

// Preferred sizes against explicit insets; the last one is smaller than its corners, and
// nothing clamps the scales it gives.
TEST_F(Scale9SpriteTest, InsetsDecideTheCornersAndTheScalesFollowTheSize) {
    struct Case {
        GxSize size;
        float scaleX, scaleY;
    };
    const Case cases[] = {
        {{90, 60}, 1, 1},
        {{200, 100}, 170.0f / 60, 2},
        {{120, 40}, 1.5f, 0.5f},
        {{20, 10}, -10.0f / 60, -10.0f / 40},
    };
    GxSpriteFrame* f = frame("greenBut", GxRect(0, 0, 90, 60));
    for (const Case& c : cases) {
        auto* s = new GxScale9Sprite();
        ASSERT_TRUE(s->initWithSpriteFrame(f, GxRect(10, 5, 60, 40)));
        s->autorelease();
        // Left 10, right 20, top 5, bottom 15.
        const GxRect rects[9] = {
            {0, 0, 10, 5},   {10, 0, 60, 5},  {70, 0, 20, 5},   {0, 5, 10, 40},   {10, 5, 60, 40},
            {70, 5, 20, 40}, {0, 45, 10, 15}, {10, 45, 60, 15}, {70, 45, 20, 15},
        };
        expectSourceRects(s, rects, false);

        s->setContentSize(c.size);
        s->visit();
        const float w = 60 * c.scaleX, h = 40 * c.scaleY;
        const float sx = c.scaleX, sy = c.scaleY;
        const Placement places[9] = {
            {0, 15 + h, 1, 1}, {10, 15 + h, sx, 1}, {10 + w, 15 + h, 1, 1},
            {0, 15, 1, sy},    {10, 15, sx, sy},    {10 + w, 15, 1, sy},
            {0, 0, 1, 1},      {10, 0, sx, 1},      {10 + w, 0, 1, 1},
        };
        expectPlacements(s, places, std::to_string(c.size.width) + " x " + std::to_string(c.size.height));
    }
}

TEST_F(Scale9SpriteTest, SettingTheSizeMovesThePiecesOnlyAtTheNextVisit) {
    frame("greyBut", GxRect(0, 0, 90, 60));
    GxScale9Sprite* s = GxScale9Sprite::create("greyBut");
    s->visit();
    EXPECT_FLOAT_EQ(s->getTopRight()->getPosition().x, 60);
    s->setContentSize(GxSize(300, 60));
    EXPECT_FLOAT_EQ(s->getTopRight()->getPosition().x, 60);
    EXPECT_FLOAT_EQ(s->getCentre()->getScaleX(), 1);
    s->visit();
    EXPECT_FLOAT_EQ(s->getTopRight()->getPosition().x, 270);
    EXPECT_FLOAT_EQ(s->getCentre()->getScaleX(), 8);
}

TEST_F(Scale9SpriteTest, InsetSettersLeaveTheCentreTheirInsetsDescribe) {
    frame("alertDialog", GxRect(0, 0, 90, 60));
    GxScale9Sprite* s = GxScale9Sprite::create("alertDialog");
    s->setContentSize(GxSize(200, 100));

    s->setInsetLeft(10);
    EXPECT_FLOAT_EQ(s->getInsetLeft(), 10);
    expectRect(s->getCapInsets(), GxRect(10, 0, 80, 60), "left 10");
    expectRect(s->getCapInsetsInternal(), GxRect(10, 0, 80, 60), "left 10");
    // The rebuild keeps the size the sprite was given.
    EXPECT_FLOAT_EQ(s->getContentSize().width, 200);
    EXPECT_FLOAT_EQ(s->getContentSize().height, 100);

    s->setInsetTop(5);
    s->setInsetRight(20);
    s->setInsetBottom(15);
    expectRect(s->getCapInsets(), GxRect(10, 5, 60, 40), "all four");
    EXPECT_FLOAT_EQ(s->getInsetTop(), 5);
    EXPECT_FLOAT_EQ(s->getInsetRight(), 20);
    EXPECT_FLOAT_EQ(s->getInsetBottom(), 15);

    s->setInsetLeft(0);
    s->setInsetTop(0);
    s->setInsetRight(0);
    s->setInsetBottom(0);
    expectRect(s->getCapInsets(), GxRectZero, "none");
    expectRect(s->getCapInsetsInternal(), GxRect(30, 20, 30, 20), "none means thirds");
}

// A frame stored turned in its sheet: the image's columns run down the texture from the
// region's top, its rows leftward from the region's right edge. The region is 60 wide and
// 90 high for a 90 x 60 image at (10, 4).
TEST_F(Scale9SpriteTest, RotatedFrameCutsTurnedPiecesAndKeepsTheTurnWhenInsetsChange) {
    frame("turned", GxRect(10, 4, 90, 60), true);
    GxScale9Sprite* s = GxScale9Sprite::create("turned");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isSpriteFrameRotated());
    EXPECT_FLOAT_EQ(s->getContentSize().width, 90);
    EXPECT_FLOAT_EQ(s->getContentSize().height, 60);
    // Image piece (x, y, w, h) comes from texture (10 + 60 - y - h, 4 + x) and keeps (w, h).
    const GxRect thirds[9] = {
        {50, 4, 30, 20},  {50, 34, 30, 20}, {50, 64, 30, 20}, {30, 4, 30, 20},  {30, 34, 30, 20},
        {30, 64, 30, 20}, {10, 4, 30, 20},  {10, 34, 30, 20}, {10, 64, 30, 20},
    };
    expectSourceRects(s, thirds, true);

    // Insets are taken on the image as shown: left 10, top 5, right 20, bottom 15 leaves
    // columns 10, 60, 20 and rows 5, 40, 15, all inside the region.
    s->setInsetLeft(10);
    s->setInsetTop(5);
    s->setInsetRight(20);
    s->setInsetBottom(15);
    expectRect(s->getCapInsets(), GxRect(10, 5, 60, 40), "rotated insets");
    EXPECT_TRUE(s->isSpriteFrameRotated());
    const GxRect rects[9] = {
        {65, 4, 10, 5},   {65, 14, 60, 5}, {65, 74, 20, 5},  {25, 4, 10, 40},  {25, 14, 60, 40},
        {25, 74, 20, 40}, {10, 4, 10, 15}, {10, 14, 60, 15}, {10, 74, 20, 15},
    };
    expectSourceRects(s, rects, true);
    const std::array<GxSprite*, 9> pieces = piecesOf(s);
    for (int i = 0; i < 9; ++i) {
        const GxRect r = pieces[i]->getTextureRect();
        // Turned, a piece covers its height across and its width down the texture.
        EXPECT_GE(r.origin.x, 10) << kPieceNames[i];
        EXPECT_LE(r.origin.x + r.size.height, 70) << kPieceNames[i];
        EXPECT_GE(r.origin.y, 4) << kPieceNames[i];
        EXPECT_LE(r.origin.y + r.size.width, 94) << kPieceNames[i];
    }
}

// A centre without width or height has nothing to stretch; its scale stays finite and the
// corners still reach the edges of the content size.
TEST_F(Scale9SpriteTest, ZeroSizedCentreKeepsFiniteScalesAndCornersAtTheEdges) {
    frame("alertDialog", GxRect(0, 0, 90, 60));
    GxScale9Sprite* s = GxScale9Sprite::create("alertDialog");
    s->setCapInsets(GxRect(45, 30, 0, 0));
    s->setContentSize(GxSize(200, 100));
    s->visit();
    for (GxSprite* piece : piecesOf(s)) {
        EXPECT_TRUE(std::isfinite(piece->getScaleX()));
        EXPECT_TRUE(std::isfinite(piece->getScaleY()));
        EXPECT_TRUE(std::isfinite(piece->getPosition().x));
        EXPECT_TRUE(std::isfinite(piece->getPosition().y));
    }
    EXPECT_FLOAT_EQ(s->getTopRight()->getPosition().x, 200 - 45);
    EXPECT_FLOAT_EQ(s->getTopRight()->getPosition().y, 100 - 30);
    EXPECT_FLOAT_EQ(s->getBottomRight()->getPosition().x, 155);
    EXPECT_FLOAT_EQ(s->getTopLeft()->getPosition().y, 70);
}

TEST_F(Scale9SpriteTest, ColourAndOpacityReachThePiecesAndSurviveRebuilds) {
    GxSpriteFrame* f = frame("greenBut", GxRect(0, 0, 90, 60));
    const gxColor3B red{255, 0, 0};

    // Before the first build the values are only kept; the first build does not apply them.
    auto* early = new GxScale9Sprite();
    ASSERT_TRUE(early->init());
    early->autorelease();
    EXPECT_EQ(early->getBatchNode(), nullptr);
    early->setColor(red);
    early->setOpacity(100);
    EXPECT_EQ(early->getColor(), red);
    ASSERT_TRUE(early->initWithSpriteFrame(f));
    EXPECT_EQ(early->getCentre()->getColor(), (gxColor3B{255, 255, 255}));
    EXPECT_EQ(early->getCentre()->getOpacity(), 255);
    // A rebuild applies what was set earlier to the new pieces.
    GxSprite* oldCentre = early->getCentre();
    early->setCapInsets(GxRect(10, 10, 70, 40));
    EXPECT_NE(early->getCentre(), oldCentre);
    for (GxSprite* piece : piecesOf(early)) {
        EXPECT_EQ(piece->getColor(), red);
        EXPECT_EQ(piece->getOpacity(), 100);
    }

    GxScale9Sprite* s = GxScale9Sprite::create("greenBut");
    const gxColor3B teal{0, 128, 128};
    s->setColor(teal);
    s->setOpacity(64);
    s->setOpacityModifyRGB(true);
    EXPECT_EQ(s->getOpacity(), 64);
    EXPECT_TRUE(s->isOpacityModifyRGB());
    for (GxSprite* piece : piecesOf(s)) {
        EXPECT_EQ(piece->getColor(), teal);
        EXPECT_EQ(piece->getOpacity(), 64);
    }
    // A new frame: new pieces, new batch node, insets back to none, colour kept.
    GxSpriteFrame* other = frame("greyBut", GxRect(4, 4, 30, 30), true);
    s->setInsetLeft(3);
    GxSpriteBatchNode* oldBatch = s->getBatchNode();
    s->setSpriteFrame(other);
    EXPECT_NE(s->getBatchNode(), oldBatch);
    EXPECT_EQ(s->getBatchNode()->getParent(), s);
    EXPECT_EQ(s->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(s->getInsetLeft(), 0);
    EXPECT_TRUE(s->isSpriteFrameRotated());
    expectRect(s->getCapInsetsInternal(), GxRect(10, 10, 10, 10), "new frame thirds");
    EXPECT_EQ(s->getTopLeft()->getColor(), teal);
    EXPECT_EQ(s->getTopLeft()->getOpacity(), 64);
}

TEST_F(Scale9SpriteTest, UnknownFrameNameGivesNoSpriteAndOneLogLine) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(GxScale9Sprite::create("noSuchFrame"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "gx: Could not allocate GxScale9Sprite()\n");

    // Nothing to rebuild before an image exists: inset changes are kept, nothing is built.
    auto* blank = new GxScale9Sprite();
    ASSERT_TRUE(blank->init());
    blank->setInsetLeft(5);
    blank->setCapInsets(GxRect(1, 1, 1, 1));
    blank->visit();
    EXPECT_EQ(blank->getBatchNode(), nullptr);
    EXPECT_EQ(blank->getChildrenCount(), 0u);
    blank->release();

    auto* missing = new GxScale9Sprite();
    EXPECT_FALSE(missing->initWithFile("no-such-image.png"));
    missing->release();
}

// Drawn: a 12 x 12 image of 4 x 4 cells, corners checkered so any stretch shows, stretched
// to 40 x 28 at (10, 10). Sampling is nearest, so every pixel is one texel.
class Scale9SpriteDrawTest : public Scale9SpriteTest {
protected:
    static Rgba cell(int col, int row) {
        static const Rgba colours[3][3] = {
            {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
            {{255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}},
            {{128, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 128, 255}},
        };
        return colours[row][col];
    }
    static Rgba image(int x, int y) {
        const int col = x / 4, row = y / 4;
        const bool corner = col != 1 && row != 1;
        if (corner && (x + y) % 2 == 1) return Rgba{255, 255, 255, 255};
        return cell(col, row);
    }

    // Plain image at (0, 0), the same image turned at (16, 0), in a 32 x 16 texture.
    GxTexture2D* sheet() {
        GxTexture2D* tex = texture(32, 16, [](int x, int y) {
            if (x < 12 && y < 12) return image(x, y);
            if (x >= 16 && x < 28 && y < 12) return image(y, 11 - (x - 16));
            return Rgba{0, 0, 0, 0};
        });
        gxGLBindTexture2D(tex->getName());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return tex;
    }

    // Image pixel (ix, iy) as it must appear with the sprite's bottom-left corner at (x0, y0)
    // and the 12 x 12 image stretched to 40 x 28: corners 4 x 4 as they are, middles stretched.
    static void expectDrawn(kxtest::GlContext& gl, int x0, int y0) {
        // Corners, pixel for texel; the image's top row is the drawing's top row.
        for (int cy = 0; cy < 4; ++cy) {
            for (int cx = 0; cx < 4; ++cx) {
                EXPECT_EQ(gl.pixel(x0 + cx, y0 + 27 - cy), image(cx, cy)) << "top-left " << cx << "," << cy;
                EXPECT_EQ(gl.pixel(x0 + 36 + cx, y0 + 27 - cy), image(8 + cx, cy)) << "top-right";
                EXPECT_EQ(gl.pixel(x0 + cx, y0 + cy), image(cx, 11 - cy)) << "bottom-left";
                EXPECT_EQ(gl.pixel(x0 + 36 + cx, y0 + cy), image(8 + cx, 11 - cy)) << "bottom-right";
            }
        }
        // Edges span the whole stretched middle; the centre fills it.
        for (int x : {x0 + 4, x0 + 20, x0 + 35}) {
            EXPECT_EQ(gl.pixel(x, y0 + 27), cell(1, 0)) << "top at " << x;
            EXPECT_EQ(gl.pixel(x, y0 + 24), cell(1, 0)) << "top at " << x;
            EXPECT_EQ(gl.pixel(x, y0), cell(1, 2)) << "bottom at " << x;
            EXPECT_EQ(gl.pixel(x, y0 + 4), cell(1, 1)) << "centre at " << x;
            EXPECT_EQ(gl.pixel(x, y0 + 23), cell(1, 1)) << "centre at " << x;
        }
        for (int y : {y0 + 4, y0 + 14, y0 + 23}) {
            EXPECT_EQ(gl.pixel(x0, y), cell(0, 1)) << "left at " << y;
            EXPECT_EQ(gl.pixel(x0 + 3, y), cell(0, 1)) << "left at " << y;
            EXPECT_EQ(gl.pixel(x0 + 39, y), cell(2, 1)) << "right at " << y;
        }
        // Nothing outside.
        EXPECT_EQ(gl.pixel(x0 - 1, y0 + 10), (Rgba{0, 0, 0, 0}));
        EXPECT_EQ(gl.pixel(x0 + 40, y0 + 10), (Rgba{0, 0, 0, 0}));
        EXPECT_EQ(gl.pixel(x0 + 10, y0 + 28), (Rgba{0, 0, 0, 0}));
        EXPECT_EQ(gl.pixel(x0 + 10, y0 - 1), (Rgba{0, 0, 0, 0}));
    }
};

TEST_F(Scale9SpriteDrawTest, CornersStayAsTheyAreAndEdgesStretch) {
    GxTexture2D* tex = sheet();
    auto* cache = GxSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFrame(
        GxSpriteFrame::createWithTexture(tex, GxRect(0, 0, 12, 12), false, GxPoint(), GxSize(12, 12)),
        "plain");
    cache->addSpriteFrame(
        GxSpriteFrame::createWithTexture(tex, GxRect(16, 0, 12, 12), true, GxPoint(), GxSize(12, 12)),
        "turned");
    GxScale9Sprite* plain = GxScale9Sprite::create("plain");
    GxScale9Sprite* turned = GxScale9Sprite::create("turned");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(turned, nullptr);
    for (GxScale9Sprite* s : {plain, turned}) {
        s->setAnchorPoint(GxPoint(0, 0));
        s->setContentSize(GxSize(40, 28));
    }
    plain->setPosition(GxPoint(10, 10));
    turned->setPosition(GxPoint(10, 50));
    plain->visit();
    turned->visit();
    expectDrawn(gl(), 10, 10);
    expectDrawn(gl(), 10, 50);
}

}  // namespace
}  // namespace gx
