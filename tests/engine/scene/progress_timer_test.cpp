/*
 * Checks GxProgressTimer's vertex output and drawing: creation defaults, the radial fan and the
 * bar quad for given midpoints and percentages, clamping, rebuild rules, colour forwarding,
 * corner-to-texture mapping, the no-sprite case and the pixels actually drawn. Most tests read
 * geometry back through getVertexData and getVertexDataCount, in alpha space scaled by the
 * fixture's 100-point sprite. Vertices are rebuilt only when setPercentage receives a value
 * different from the stored one. Because the stored value starts at 0, many tests set 1 first so
 * that the target, even 0, counts as a change.
 */
#include "engine/scene/progress_timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/render/sprite.h"
#include "tests/engine/scene/render/sprite_gl_fixture.h"

namespace gx {
namespace {

using kxtest::Rgba;

// Builds on kxtest::SpriteGlTest, whose texture(), quadrants() and gl() helpers create textures
// from per-pixel generators and read back rendered pixels.
class ProgressTimerTest : public kxtest::SpriteGlTest {
protected:
    // A sprite 100 points square over a whole texture, so a vertex is its alpha point x 100
    // and its texture coordinates are (x, 1 - y).
    GxProgressTimer* timer100(float midX = 0.5f, float midY = 0.5f) {
        // The midpoint is set before any percentage, so the first vertices built already use it.
        GxProgressTimer* timer =
            GxProgressTimer::create(GxSprite::createWithTexture(texture(100, 100, opaqueWhite)));
        timer->setMidpoint(GxPoint(midX, midY));
        return timer;
    }

    // Compares every vertex with an alpha point, both in position and in texture coordinates. For
    // example, alpha point (1, 0.5) must give vertex (100, 50) and texture coordinates (1, 0.5).
    // The count is checked with ASSERT so the loop never reads past the vertex array.
    static void expectAlphaPoints(const GxProgressTimer* timer, const std::vector<GxPoint>& expected) {
        ASSERT_EQ(timer->getVertexDataCount(), static_cast<int>(expected.size()));
        const gxV2F_C4B_T2F* v = timer->getVertexData();
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("vertex " + std::to_string(i));
            EXPECT_NEAR(v[i].vertices.x, expected[i].x * 100, 1e-3);
            EXPECT_NEAR(v[i].vertices.y, expected[i].y * 100, 1e-3);
            EXPECT_NEAR(v[i].texCoords.u, expected[i].x, 1e-5);
            EXPECT_NEAR(v[i].texCoords.v, 1 - expected[i].y, 1e-5);
        }
    }

    // Per-pixel generator for texture(); it ignores its coordinates.
    static Rgba opaqueWhite(int, int) { return Rgba{255, 255, 255, 255}; }
};

TEST_F(ProgressTimerTest, CreateSetsDefaultsFromTheSprite) {
    GxSprite* sprite = GxSprite::createWithTexture(texture(40, 20, opaqueWhite));
    // The count is read before create, so the later check measures only the single retain taken by
    // the timer.
    const unsigned int references = sprite->referenceCount;
    GxProgressTimer* timer = GxProgressTimer::create(sprite);
    EXPECT_EQ(timer->getSprite(), sprite);
    EXPECT_EQ(sprite->referenceCount, references + 1);
    EXPECT_EQ(timer->getType(), GxProgressTimer::kTypeRadial);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0);
    EXPECT_FLOAT_EQ(timer->getContentSize().width, 40);
    EXPECT_FLOAT_EQ(timer->getContentSize().height, 20);
    EXPECT_FLOAT_EQ(timer->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(timer->getMidpoint().x, 0.5f);
    EXPECT_FLOAT_EQ(timer->getBarChangeRate().y, 1);
    // No vertices yet: the default percentage is 0 and no change has been made, so nothing has
    // been built.
    EXPECT_EQ(timer->getVertexDataCount(), 0);
}

// fan lists the expected alpha points in order: the pivot, the sweep's start on the top edge above
// the pivot, each corner passed, then the point where the hand hits the edge.
struct RadialCase {
    const char* name;
    GxPoint midpoint;
    float percent;
    std::vector<GxPoint> fan;
};

// The sweep runs clockwise from straight up, so each corner passed adds a vertex. At 25 % with a
// centred pivot the hand points along +x, through (1, 1) to (1, 0.5). In the off-centre 95 case,
// 342 degrees leaves 18 degrees (0.1 pi) short of the top, and the pivot sits 0.5 below that edge.
// The hit therefore lands 0.5 * tan(0.1 pi), about 0.16, left of x 0.25.
TEST_F(ProgressTimerTest, RadialFanFollowsTheSweep) {
    const GxPoint c(0.5f, 0.5f), top(0.5f, 1);
    const RadialCase cases[] = {
        {"empty", c, 0, {c, top, top}},
        {"quarter", c, 25, {c, top, {1, 1}, {1, 0.5f}}},
        {"half", c, 50, {c, top, {1, 1}, {1, 0}, {0.5f, 0}}},
        {"three quarters", c, 75, {c, top, {1, 1}, {1, 0}, {0, 0}, {0, 0.5f}}},
        {"full", c, 100, {c, top, {1, 1}, {1, 0}, {0, 0}, {0, 1}, top}},
        // An off-centre pivot splits the top edge at its own x: the sweep's last stretch
        // ends on the top edge's left part.
        {"off-centre half", {0.25f, 0.5f}, 50, {{0.25f, 0.5f}, {0.25f, 1}, {1, 1}, {1, 0}, {0.25f, 0}}},
        {"off-centre 95",
         {0.25f, 0.5f},
         95,
         {{0.25f, 0.5f},
          {0.25f, 1},
          {1, 1},
          {1, 0},
          {0, 0},
          {0, 1},
          {0.25f - 0.5f * std::tan(0.1f * 3.14159265f), 1}}},
    };
    for (const RadialCase& c : cases) {
        SCOPED_TRACE(c.name);
        GxProgressTimer* timer = timer100(c.midpoint.x, c.midpoint.y);
        timer->setPercentage(1);  // 0 would not differ from the start value
        timer->setPercentage(c.percent);
        expectAlphaPoints(timer, c.fan);
    }
}

// 50 % and 60 % both end on the bottom edge, so the fan keeps five vertices. Only the last one
// should move, and the buffer should not be reallocated.
TEST_F(ProgressTimerTest, RadialWithinAQuadrantKeepsTheArrayAndMovesTheHit) {
    GxProgressTimer* timer = timer100();
    timer->setPercentage(50);
    const gxV2F_C4B_T2F* before = timer->getVertexData();
    // A copy is needed because the array may be rewritten in place by the next call.
    const std::vector<gxV2F_C4B_T2F> old(before, before + 5);
    timer->setPercentage(60);
    ASSERT_EQ(timer->getVertexDataCount(), 5);
    EXPECT_EQ(timer->getVertexData(), before);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(timer->getVertexData()[i].vertices.x, old[i].vertices.x) << i;
        EXPECT_FLOAT_EQ(timer->getVertexData()[i].vertices.y, old[i].vertices.y) << i;
    }
    // 60 % points 36 degrees past six o'clock: the bottom edge left of the middle.
    EXPECT_NEAR(timer->getVertexData()[4].vertices.x, 50 - 50 * std::tan(0.2f * 3.14159265f), 1e-3);
    EXPECT_NEAR(timer->getVertexData()[4].vertices.y, 0, 1e-3);
}

// With the vertex count unchanged, the pivot and the start vertex must still follow the new
// midpoint (alpha x 0.25, so x 25), not just the hit point.
TEST_F(ProgressTimerTest, RadialRebuildsThePivotWhenTheMidpointMoved) {
    GxProgressTimer* timer = timer100();
    timer->setPercentage(50);
    timer->setMidpoint(GxPoint(0.25f, 0.5f));
    timer->setPercentage(55);  // still five vertices
    ASSERT_EQ(timer->getVertexDataCount(), 5);
    EXPECT_FLOAT_EQ(timer->getVertexData()[0].vertices.x, 25);
    EXPECT_FLOAT_EQ(timer->getVertexData()[1].vertices.x, 25);
}

// A pivot on the top edge gives the sweep no direction; a sprite without area gives every
// vertex the same place. Neither may produce an infinite or NaN vertex.
TEST_F(ProgressTimerTest, DegenerateShapesGiveFiniteVertices) {
    // One texture serves all cases. The rect picks the sprite's area, and the zero rect gives a
    // sprite with no content size.
    GxTexture2D* tex = texture(16, 16, opaqueWhite);
    const struct {
        const char* name;
        GxRect rect;
        GxPoint midpoint;
        int type;
    } cases[] = {
        {"pivot on the top edge", GxRect(0, 0, 16, 16), {0.5f, 1}, GxProgressTimer::kTypeRadial},
        {"zero-size sprite, radial", GxRect(0, 0, 0, 0), {0.5f, 0.5f}, GxProgressTimer::kTypeRadial},
        {"zero-size sprite, bar", GxRect(0, 0, 0, 0), {0.5f, 0.5f}, GxProgressTimer::kTypeBar},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GxProgressTimer* timer = GxProgressTimer::create(GxSprite::createWithTexture(tex, c.rect));
        timer->setType(c.type);
        timer->setMidpoint(c.midpoint);
        // The vertex count must stay above zero at every step, so that the finiteness checks
        // always run over some vertices.
        for (float percent : {30.0f, 65.0f, 100.0f}) {
            timer->setPercentage(percent);
            ASSERT_GT(timer->getVertexDataCount(), 0);
            for (int i = 0; i < timer->getVertexDataCount(); ++i) {
                const gxV2F_C4B_T2F& v = timer->getVertexData()[i];
                EXPECT_TRUE(std::isfinite(v.vertices.x) && std::isfinite(v.vertices.y))
                    << percent << " " << i;
                EXPECT_TRUE(std::isfinite(v.texCoords.u) && std::isfinite(v.texCoords.v))
                    << percent << " " << i;
            }
        }
        timer->visit();  // draws nothing visible, but must not fail
    }
}

// The percentage is clamped to 0..100, and NaN is stored as 0.
TEST_F(ProgressTimerTest, PercentageIsClampedAndRepeatsAreIgnored) {
    struct {
        float set;
        float stored;
    } cases[] = {{150, 100}, {-5, 0}, {42.5f, 42.5f}, {NAN, 0}};
    for (const auto& c : cases) {
        // A fresh timer per case, so a previous stored value cannot turn a set into a no-op.
        GxProgressTimer* timer = timer100();
        timer->setPercentage(c.set);
        EXPECT_FLOAT_EQ(timer->getPercentage(), c.stored) << c.set;
    }

    // The start value 0 again builds nothing; a change does.
    GxProgressTimer* timer = timer100();
    timer->setPercentage(0);
    EXPECT_EQ(timer->getVertexDataCount(), 0);
    timer->setPercentage(10);
    // 10 % is 36 degrees, short of the 45 degrees to corner (1, 1), so the fan is just the pivot,
    // the start and the hit on the top edge.
    EXPECT_EQ(timer->getVertexDataCount(), 3);
}

// Each coordinate is clamped separately to the range 0..1.
TEST_F(ProgressTimerTest, MidpointIsClampedToTheUnitSquare) {
    GxProgressTimer* timer = timer100();
    timer->setMidpoint(GxPoint(-1, 2));
    EXPECT_FLOAT_EQ(timer->getMidpoint().x, 0);
    EXPECT_FLOAT_EQ(timer->getMidpoint().y, 1);
}

// min and max are the opposite alpha corners of the visible rectangle.
struct BarCase {
    GxPoint midpoint;
    GxPoint rate;
    float percent;
    GxPoint min;
    GxPoint max;
};

// On an axis whose rate is 1, the visible span is percent / 100 long and starts at midpoint * (1 -
// span). On an axis whose rate is 0, the span stays the full 0..1. For example, midpoint 0.5 at 50
// % gives 0.25..0.75, and midpoint 1 at 25 % gives 0.75..1.
TEST_F(ProgressTimerTest, BarGrowsFromItsMidpoint) {
    const BarCase cases[] = {
        {{0, 0.5f}, {1, 0}, 30, {0, 0}, {0.3f, 1}},  // from the left edge, full height
        {{0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f}, {0.75f, 0.75f}},
        {{0.5f, 0}, {0, 1}, 40, {0, 0}, {1, 0.4f}},       // upwards
        {{1, 0.5f}, {1, 0}, 25, {0.75f, 0}, {1, 1}},      // from the right edge, leftwards
        {{0.5f, 0.5f}, {1, 0}, 0, {0.5f, 0}, {0.5f, 1}},  // empty: a zero-width strip
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mid " << c.midpoint.x << "," << c.midpoint.y << " at " << c.percent);
        GxProgressTimer* timer = timer100(c.midpoint.x, c.midpoint.y);
        timer->setType(GxProgressTimer::kTypeBar);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(1);
        timer->setPercentage(c.percent);
        // Vertex order is min-x top, min-x bottom, max-x top, max-x bottom.
        expectAlphaPoints(timer,
                          {{c.min.x, c.max.y}, {c.min.x, c.min.y}, {c.max.x, c.max.y}, {c.max.x, c.min.y}});
    }
}

// At 40 % the radial fan has passed (1, 1) and (1, 0) and hits the bottom edge, giving five
// vertices.
TEST_F(ProgressTimerTest, SetTypeDropsTheVerticesUntilTheNextChange) {
    GxProgressTimer* timer = timer100();
    timer->setPercentage(40);
    ASSERT_EQ(timer->getVertexDataCount(), 5);
    timer->setType(GxProgressTimer::kTypeBar);
    EXPECT_EQ(timer->getVertexDataCount(), 0);
    // Setting the stored value again is ignored, so the vertices stay dropped after the type
    // change.
    timer->setPercentage(40);
    EXPECT_EQ(timer->getVertexDataCount(), 0);
    timer->setPercentage(41);
    EXPECT_EQ(timer->getVertexDataCount(), 4);

    // A type that is neither radial nor bar builds nothing.
    timer->setType(7);
    timer->setPercentage(60);
    EXPECT_EQ(timer->getVertexDataCount(), 0);
}

TEST_F(ProgressTimerTest, ColourAndOpacityGoToTheSpriteAndEveryVertex) {
    GxProgressTimer* timer = timer100();
    // The vertices are built before the colour changes, so the checks show that existing vertices
    // take the new colour and opacity.
    timer->setPercentage(75);
    timer->setColor(gxColor3B{10, 20, 30});
    timer->setOpacity(128);
    EXPECT_EQ(timer->getSprite()->getColor(), (gxColor3B{10, 20, 30}));
    EXPECT_EQ(timer->getColor(), (gxColor3B{10, 20, 30}));
    EXPECT_EQ(timer->getOpacity(), 128);
    for (int i = 0; i < timer->getVertexDataCount(); ++i) {
        // Every vertex must match the sprite's top-left corner colour, which includes the opacity.
        EXPECT_EQ(timer->getVertexData()[i].colors, timer->getSprite()->getQuad().tl.colors) << i;
    }
    EXPECT_EQ(timer->getVertexData()[0].colors.a, 128);
}

// For plain and rotated texture rects, each alpha corner must map to the texture coordinates and
// position of the matching sprite quad corner: (0, 0) to bl, (1, 0) to br, (0, 1) to tl and (1, 1)
// to tr.
TEST_F(ProgressTimerTest, TextureCoordinatesFollowTheSpriteCornersPlainAndRotated) {
    GxTexture2D* tex = texture(64, 64, opaqueWhite);
    for (bool rotated : {false, true}) {
        SCOPED_TRACE(rotated ? "rotated" : "plain");
        GxSprite* sprite = GxSprite::createWithTexture(tex, GxRect(8, 4, 32, 16));
        // The same rect is set again with the rotation flag, so the two runs differ only in
        // rotation.
        sprite->setTextureRect(GxRect(8, 4, 32, 16), rotated, GxSize(32, 16));
        GxProgressTimer* timer = GxProgressTimer::create(sprite);
        const gxV3F_C4B_T2F_Quad& q = sprite->getQuad();
        const struct {
            GxPoint alpha;
            const gxV3F_C4B_T2F& corner;
        } corners[] = {{{0, 0}, q.bl}, {{1, 0}, q.br}, {{0, 1}, q.tl}, {{1, 1}, q.tr}};
        for (const auto& c : corners) {
            const GxPoint t = timer->textureCoordFromAlphaPoint(c.alpha);
            EXPECT_FLOAT_EQ(t.x, c.corner.texCoords.u) << c.alpha.x << "," << c.alpha.y;
            EXPECT_FLOAT_EQ(t.y, c.corner.texCoords.v) << c.alpha.x << "," << c.alpha.y;
            const GxPoint p = timer->vertexFromAlphaPoint(c.alpha);
            EXPECT_FLOAT_EQ(p.x, c.corner.vertices.x);
            EXPECT_FLOAT_EQ(p.y, c.corner.vertices.y);
        }
    }
}

TEST_F(ProgressTimerTest, WithoutASpriteNothingIsBuiltOrDrawn) {
    // A null sprite is accepted and gives a zero content size.
    GxProgressTimer* timer = GxProgressTimer::create(nullptr);
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->getContentSize().width, 0);
    for (int type : {GxProgressTimer::kTypeRadial, GxProgressTimer::kTypeBar}) {
        timer->setType(type);
        // Each type gets a different percentage, so every call is a change that would build
        // vertices if there were a sprite.
        timer->setPercentage(type == 0 ? 30.0f : 70.0f);
        EXPECT_EQ(timer->getVertexDataCount(), 0);
    }
    EXPECT_FLOAT_EQ(timer->textureCoordFromAlphaPoint(GxPoint(1, 1)).x, 0);
    EXPECT_FLOAT_EQ(timer->vertexFromAlphaPoint(GxPoint(1, 1)).y, 0);
    // Colour and opacity are still stored and returned by the timer itself when there is no
    // sprite.
    timer->setColor(gxColor3B{1, 2, 3});
    timer->setOpacity(9);
    EXPECT_EQ(timer->getColor(), (gxColor3B{1, 2, 3}));
    EXPECT_EQ(timer->getOpacity(), 9);
    // gxDrawCallCount is a global counter, so an unchanged value shows that visit issued no draw.
    const unsigned long draws = gxDrawCallCount;
    timer->visit();
    EXPECT_EQ(gxDrawCallCount, draws);

    // A sprite given later takes over; removing it again drops the vertices.
    timer->setSprite(GxSprite::createWithTexture(texture(10, 10, opaqueWhite)));
    timer->setPercentage(80);
    // The type is still bar from the loop, so 80 % gives a four-vertex quad.
    EXPECT_EQ(timer->getVertexDataCount(), 4);
    timer->setSprite(nullptr);
    EXPECT_EQ(timer->getVertexDataCount(), 0);
}

// The sprite's four quadrants are coloured apart (top-left red, top-right green, bottom-left
// blue, bottom-right white); the timer is centred in the 64 x 64 frame, 32 points square.
struct PixelCase {
    const char* name;
    int type;
    GxPoint midpoint;
    GxPoint rate;
    float percent;
    bool topLeft, topRight, bottomLeft, bottomRight;
};

// The sprite spans 16..48 on each axis. The samples at 24 and 40 sit in the middle of each
// quadrant, and x 10 and 54 lie outside the sprite. At 25 % the radial sweep covers only the
// top-right quadrant, and at 50 % it covers the right half.
TEST_F(ProgressTimerTest, DrawsOnlyTheSweptPartOfTheSprite) {
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    const Rgba clear{0, 0, 0, 0};
    const PixelCase cases[] = {
        {"radial 0", 0, {0.5f, 0.5f}, {1, 1}, 0, false, false, false, false},
        {"radial 25", 0, {0.5f, 0.5f}, {1, 1}, 25, false, true, false, false},
        {"radial 50", 0, {0.5f, 0.5f}, {1, 1}, 50, false, true, false, true},
        {"radial 75", 0, {0.5f, 0.5f}, {1, 1}, 75, false, true, true, true},
        {"radial 100", 0, {0.5f, 0.5f}, {1, 1}, 100, true, true, true, true},
        {"bar from the left", 1, {0, 0.5f}, {1, 0}, 50, true, false, true, false},
        {"bar from the bottom", 1, {0.5f, 0}, {0, 1}, 50, false, false, true, true},
        {"bar from the right", 1, {1, 0.5f}, {1, 0}, 50, false, true, false, true},
    };
    GxTexture2D* tex = texture(32, 32, quadrants(32, 32));
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing to transparent black makes clear mean that nothing was drawn at that pixel.
        gl().clear(0, 0, 0, 0);
        GxProgressTimer* timer = GxProgressTimer::create(GxSprite::createWithTexture(tex));
        timer->setType(c.type);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        // With the default anchor of 0.5, position (32, 32) centres the 32-point sprite in the 64
        // frame.
        timer->setPosition(GxPoint(32, 32));
        timer->setPercentage(1);
        timer->setPercentage(c.percent);
        const unsigned long draws = gxDrawCallCount;
        timer->visit();
        // The whole timer is drawn with exactly one draw call.
        EXPECT_EQ(gxDrawCallCount - draws, 1u);
        EXPECT_EQ(gl().pixel(24, 40), c.topLeft ? red : clear);
        EXPECT_EQ(gl().pixel(40, 40), c.topRight ? green : clear);
        EXPECT_EQ(gl().pixel(24, 24), c.bottomLeft ? blue : clear);
        EXPECT_EQ(gl().pixel(40, 24), c.bottomRight ? white : clear);
        // Nothing outside the sprite.
        EXPECT_EQ(gl().pixel(10, 32), clear);
        EXPECT_EQ(gl().pixel(54, 32), clear);
    }
}

TEST_F(ProgressTimerTest, DrawsInTheSpriteColour) {
    GxProgressTimer* timer =
        GxProgressTimer::create(GxSprite::createWithTexture(texture(32, 32, opaqueWhite)));
    timer->setPosition(GxPoint(32, 32));
    // The white texture is multiplied by the sprite colour, so the centre pixel comes out blue.
    // nearColor allows for rounding.
    timer->setColor(gxColor3B{0, 0, 255});
    timer->setPercentage(100);
    timer->visit();
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(32, 32), Rgba{0, 0, 255, 255})) << gl().pixel(32, 32);
}

}  // namespace
}  // namespace gx
