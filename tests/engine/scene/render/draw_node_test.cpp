/*
 * Checks GxDrawNode::drawPolygon's vertex output and its drawing through visit. A polygon of n
 * points adds 3 * (3n - 2) vertices: 3 * (n - 2) for the fill triangles, then an edge band of 6
 * vertices per edge. The tests check the band's colours and offsets, the limit on sharp corner
 * offsets, that degenerate input stays finite, and how the buffer's capacity grows. All geometry
 * is read back through getBuffer and getBufferCount before visit draws it.
 */
#include "engine/scene/render/draw_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/render/gl_state_cache.h"
#include "tests/engine/scene/render/pixel_gl_fixture.h"

namespace gx {
namespace {

using kxtest::Rgba;

// Helpers to read a vertex's position and to measure the length of a point seen as a vector.
class DrawNodeTest : public kxtest::PixelGlTest {
protected:
    static GxPoint pos(const gxV2F_C4B_T2F& v) { return GxPoint(v.vertices.x, v.vertices.y); }
    static float length(const GxPoint& p) { return std::sqrt(p.x * p.x + p.y * p.y); }
};

TEST_F(DrawNodeTest, SquareWithoutOutlineIsFilledAndSoftened) {
    GxDrawNode* node = GxDrawNode::create();
    ASSERT_NE(node, nullptr);
    // A new node starts with room for 512 vertices.
    EXPECT_EQ(node->getBufferCapacity(), 512u);
    const GxPoint square[] = {GxPoint(10, 10), GxPoint(10, 30), GxPoint(30, 30), GxPoint(30, 10)};
    node->drawPolygon(square, 4, gxColor4F{1, 0, 0, 1}, 0, gxColor4F{0, 0, 0, 0});
    // For four points: 6 fill vertices for two triangles plus 4 edges * 6 band vertices.
    ASSERT_EQ(node->getBufferCount(), 30u);

    const gxV2F_C4B_T2F* v = node->getBuffer();
    // With no outline, the band takes the fill colour too.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(v[i].colors, (gxColor4B{255, 0, 0, 255})) << i;
    // Fill corners are pulled in by half the corner offset (a right angle: length sqrt 2).
    EXPECT_NEAR(length(pos(v[0]) - square[0]), std::sqrt(2.0f) / 2, 1e-5f);
    // The band's outer vertices carry the edge normal, its inner ones zero.
    EXPECT_NEAR(length(GxPoint(v[8].texCoords.u, v[8].texCoords.v)), 1.0f, 1e-5f);
    EXPECT_EQ(v[6].texCoords.u, 0.0f);

    // Blending one/zero writes the source colour unchanged, so pixels can be compared exactly.
    gxGLBlendFunc(GL_ONE, GL_ZERO);
    const unsigned long before = gxDrawCallCount;
    node->visit();
    EXPECT_EQ(gxDrawCallCount, before + 1);
    EXPECT_EQ(gl().pixel(20, 20), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(gl().pixel(40, 20), (Rgba{0, 0, 0, 0}));
}

// With an outline, the fill reaches the corners and vertices 6..29 take the border colour. The
// band is offset by the outline width to both sides of each edge; at a right angle that is 2 *
// sqrt 2 from the corner.
TEST_F(DrawNodeTest, OutlineBandStraddlesTheEdgesInTheBorderColour) {
    GxDrawNode* node = GxDrawNode::create();
    const GxPoint square[] = {GxPoint(10, 10), GxPoint(10, 40), GxPoint(40, 40), GxPoint(40, 10)};
    node->drawPolygon(square, 4, gxColor4F{1, 0, 0, 1}, 2, gxColor4F{0, 1, 0, 1});
    ASSERT_EQ(node->getBufferCount(), 30u);
    const gxV2F_C4B_T2F* v = node->getBuffer();
    EXPECT_EQ(v[0].colors, (gxColor4B{255, 0, 0, 255}));
    EXPECT_TRUE(pos(v[0]).equals(square[0]));  // no inset with an outline
    for (int i = 6; i < 30; ++i) EXPECT_EQ(v[i].colors, (gxColor4B{0, 255, 0, 255})) << i;
    // Edge 0 runs from (10, 10) up to (10, 40): inner and outer corners 2 offsets either side.
    EXPECT_NEAR(length(pos(v[6]) - square[0]), 2 * std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(length(pos(v[8]) - square[1]), 2 * std::sqrt(2.0f), 1e-5f);

    gxGLBlendFunc(GL_ONE, GL_ZERO);
    node->visit();
    EXPECT_EQ(gl().pixel(25, 25), (Rgba{255, 0, 0, 255}));
    // x 10 lies on the square's left edge, inside the border band.
    EXPECT_EQ(gl().pixel(10, 25), (Rgba{0, 255, 0, 255}));
}

TEST_F(DrawNodeTest, CornerOffsetsAreLimitedAndDegenerateInputIsHarmless) {
    GxDrawNode* node = GxDrawNode::create();
    // A needle: the corner at (100, 1) is far sharper than the miter limit allows.
    const GxPoint needle[] = {GxPoint(0, 0), GxPoint(100, 1), GxPoint(0, 2)};
    node->drawPolygon(needle, 3, gxColor4F{1, 1, 1, 1}, 1, gxColor4F{1, 1, 1, 1});
    const gxV2F_C4B_T2F* v = node->getBuffer();
    for (uint32_t i = 0; i < node->getBufferCount(); ++i) {
        EXPECT_TRUE(std::isfinite(v[i].vertices.x) && std::isfinite(v[i].vertices.y)) << i;
        // The needle spans x 0..100 around (50, 1). A limited corner offset keeps every vertex
        // within its half-length plus a small margin.
        EXPECT_LE(length(pos(v[i]) - GxPoint(50, 1)), 53.0f) << i;
    }

    // Fewer than three points: nothing is added.
    const uint32_t count = node->getBufferCount();
    node->drawPolygon(needle, 2, gxColor4F{1, 1, 1, 1}, 1, gxColor4F{1, 1, 1, 1});
    node->drawPolygon(needle, 0, gxColor4F{1, 1, 1, 1}, 1, gxColor4F{1, 1, 1, 1});
    // Fewer than three points adds nothing, with or without an outline.
    EXPECT_EQ(node->getBufferCount(), count);

    // A 180-degree spike (the path doubles back on itself) and a repeated point stay finite.
    const GxPoint spike[] = {GxPoint(0, 0), GxPoint(20, 0), GxPoint(10, 0), GxPoint(10, 10)};
    const GxPoint repeated[] = {GxPoint(0, 0), GxPoint(0, 0), GxPoint(10, 0), GxPoint(0, 10)};
    node->drawPolygon(spike, 4, gxColor4F{1, 1, 1, 1}, 1, gxColor4F{1, 1, 1, 1});
    node->drawPolygon(repeated, 4, gxColor4F{1, 1, 1, 1}, 0, gxColor4F{0, 0, 0, 0});
    // Two four-point polygons add 30 vertices each. The buffer then holds 21 + 60 = 81 of its 512,
    // so v, taken earlier, still points at the live buffer.
    EXPECT_EQ(node->getBufferCount(), count + 60);
    for (uint32_t i = count; i < node->getBufferCount(); ++i) {
        EXPECT_TRUE(std::isfinite(v[i].vertices.x) && std::isfinite(v[i].vertices.y)) << i;
        EXPECT_TRUE(std::isfinite(v[i].texCoords.u) && std::isfinite(v[i].texCoords.v)) << i;
        EXPECT_LE(length(pos(v[i])), 40.0f) << i;
    }
    node->visit();
    // A draw with bad counts or data would leave a GL error behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Capacity grows by at least its current size. The first 597 vertices exceed 512, so 597 is added
// to give 1109. The second call needs 1194, so capacity doubles to 2218.
TEST_F(DrawNodeTest, BufferGrowsByAtLeastItsOwnSize) {
    GxDrawNode* node = GxDrawNode::create();
    std::vector<GxPoint> circle;
    for (int i = 0; i < 67; ++i) {
        // 67 points on a circle of radius 20 around (32, 32), so the centre pixel lies inside the
        // fill.
        const double a = 2 * M_PI * i / 67;
        circle.emplace_back(static_cast<float>(32 + 20 * std::cos(a)),
                            static_cast<float>(32 + 20 * std::sin(a)));
    }
    // 3 * (3 * 67 - 2) = 597 vertices.
    node->drawPolygon(circle.data(), 67, gxColor4F{0, 0, 1, 1}, 0, gxColor4F{0, 0, 0, 0});
    EXPECT_EQ(node->getBufferCount(), 597u);
    EXPECT_EQ(node->getBufferCapacity(), 512u + 597u);
    node->drawPolygon(circle.data(), 67, gxColor4F{0, 0, 1, 1}, 0, gxColor4F{0, 0, 0, 0});
    EXPECT_EQ(node->getBufferCapacity(), 2u * (512u + 597u));

    gxGLBlendFunc(GL_ONE, GL_ZERO);
    node->visit();
    EXPECT_EQ(gl().pixel(32, 32), (Rgba{0, 0, 255, 255}));
}

}  // namespace
}  // namespace gx
