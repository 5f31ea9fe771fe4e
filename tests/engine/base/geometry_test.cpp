/*
 * Pins down the value behaviour of GxPoint, GxSize and GxRect and of the free gxp helpers.
 * Containment and intersection include edges, equality uses an epsilon, and arithmetic, rotation,
 * clamping and line intersection each get a test. Each test builds literal records and compares
 * results, using EXPECT_FLOAT_EQ or EXPECT_NEAR where floating-point rounding enters.
 */
#include "engine/base/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gx {
namespace {

TEST(GxRect, ContainsCornersAndEdges) {
    // GxRect takes the origin and then the size, so this rectangle spans x 10 to 40 and y 20 to
    // 60. All four corners and a point on an edge count as inside.
    const GxRect rect(10, 20, 30, 40);
    for (const GxPoint& p :
         {GxPoint(10, 20), GxPoint(40, 20), GxPoint(10, 60), GxPoint(40, 60), GxPoint(25, 20)}) {
        EXPECT_TRUE(rect.containsPoint(p)) << p.x << "," << p.y;
    }
    // A point just past the right edge or just above y = 20 is outside.
    EXPECT_FALSE(rect.containsPoint(GxPoint(40.001f, 30)));
    EXPECT_FALSE(rect.containsPoint(GxPoint(25, 19.999f)));
}

TEST(GxRect, TouchingRectanglesIntersectSeparatedOnesDoNot) {
    const GxRect rect(0, 0, 10, 10);
    // A rectangle starting at x = 10 shares an edge with one ending there and still intersects,
    // while a gap of 0.001 separates them.
    EXPECT_TRUE(rect.intersectsRect(GxRect(10, 0, 5, 5)));
    EXPECT_TRUE(rect.intersectsRect(GxRect(0, -5, 5, 5)));
    EXPECT_FALSE(rect.intersectsRect(GxRect(10.001f, 0, 5, 5)));
    EXPECT_FALSE(rect.intersectsRect(GxRect(0, 10.001f, 5, 5)));
    EXPECT_EQ(rect.getMaxX(), 10.0f);
    EXPECT_EQ(rect.getMaxY(), 10.0f);
}

TEST(GxPoint, EqualsUsesAStrictEpsilon) {
    // The tolerance lies between 1e-8 and 1e-6, and rectangles whose heights differ by 0.001
    // compare unequal.
    EXPECT_TRUE(GxPoint(0, 0).equals(GxPoint(1e-8f, 0)));
    EXPECT_FALSE(GxPoint(0, 0).equals(GxPoint(1e-6f, 0)));
    EXPECT_TRUE(GxSize(1, 2).equals(GxSize(1, 2)));
    EXPECT_FALSE(GxRect(0, 0, 1, 1).equals(GxRect(0, 0, 1, 1.001f)));
}

TEST(GxPoint, ArithmeticAndNegation) {
    // Traced: (1,2) + (6,8) - (2,2) = (5,8), since dividing by 0.5 doubles.
    const GxPoint p = GxPoint(1, 2) + GxPoint(3, 4) * 2.0f - GxPoint(1, 1) / 0.5f;
    EXPECT_EQ(p.x, 5.0f);
    EXPECT_EQ(p.y, 8.0f);
    // Negating zero gives -0.0, so negation flips the sign rather than subtracting from zero.
    const GxPoint zero = -GxPoint(0, 0);
    EXPECT_TRUE(std::signbit(zero.x));
    // Converting a size maps width to x and height to y.
    EXPECT_EQ(GxPoint(GxSize(3, 4)).y, 4.0f);
}

TEST(GxPointFunctions, NormalizeDistanceAngleLerp) {
    // A zero vector normalizes to the unit x axis instead of dividing by zero. (3,4) has length 5,
    // which gives (0.6, 0.8).
    EXPECT_TRUE(gxpNormalize(GxPoint(0, 0)).equals(GxPoint(1, 0)));
    const GxPoint n = gxpNormalize(GxPoint(3, 4));
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    EXPECT_FLOAT_EQ(gxpDistance(GxPoint(1, 1), GxPoint(4, 5)), 5.0f);
    // Straight along positive y is π/2.
    EXPECT_FLOAT_EQ(gxpToAngle(GxPoint(0, 2)), static_cast<float>(M_PI / 2));
    // t = 0.25 moves a quarter of the way: 0 + 2.5 and 10 + 2.5.
    const GxPoint mid = gxpLerp(GxPoint(0, 10), GxPoint(10, 20), 0.25f);
    EXPECT_FLOAT_EQ(mid.x, 2.5f);
    EXPECT_FLOAT_EQ(mid.y, 12.5f);
}

TEST(GxPointFunctions, RotateCounterClockwiseAboutPivot) {
    // The offset (1,0) from the pivot (1,1), turned by π/2, becomes (0,1), which gives (1,2).
    const GxPoint r = GxPoint(2, 1).rotateByAngle(GxPoint(1, 1), static_cast<float>(M_PI / 2));
    EXPECT_NEAR(r.x, 1.0f, 1e-6);
    EXPECT_NEAR(r.y, 2.0f, 1e-6);
    // The free function must agree with the member.
    const GxPoint same = gxpRotateByAngle(GxPoint(2, 1), GxPoint(1, 1), static_cast<float>(M_PI / 2));
    EXPECT_TRUE(same.equals(r));
}

TEST(GxPointFunctions, ClampSwapsReversedBounds) {
    struct Case {
        float value, lo, hi, expected;
    } cases[] = {
        {5, 10, 0, 5}, {-1, 0, 10, 0}, {10, 0, 10, 10}, {11, 0, 10, 10}, {-3, 10, 0, 0}, {20, 10, 0, 10},
    };
    // Bounds given high first are swapped: 5 in 10..0 stays 5, -3 rises to 0 and 20 falls to 10.
    for (const Case& c : cases) {
        EXPECT_EQ(clampf(c.value, c.lo, c.hi), c.expected) << c.value << " in " << c.lo << ".." << c.hi;
    }
    // Clamping works per component, and y's reversed bounds 10..0 bring 50 down to 10.
    const GxPoint p = gxpClamp(GxPoint(-5, 50), GxPoint(0, 10), GxPoint(10, 0));
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 10.0f);
}

TEST(GxPointFunctions, LineIntersect) {
    float s = -1, t = -1;
    // s runs along the first segment and t along the second. The diagonals of the unit square
    // cross at their midpoints.
    EXPECT_TRUE(gxpLineIntersect(GxPoint(0, 0), GxPoint(1, 1), GxPoint(0, 1), GxPoint(1, 0), &s, &t));
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(t, 0.5f);

    // Segments that do not overlap still meet as lines.
    EXPECT_TRUE(gxpLineIntersect(GxPoint(0, 0), GxPoint(1, 0), GxPoint(5, -1), GxPoint(5, 1), &s, &t));
    // s = 5 lies beyond the first segment's end at 1.
    EXPECT_FLOAT_EQ(s, 5.0f);
    EXPECT_FLOAT_EQ(t, 0.5f);

    // Parallel distinct lines give false, while collinear ones, on the next line, give true.
    EXPECT_FALSE(gxpLineIntersect(GxPoint(0, 0), GxPoint(1, 0), GxPoint(0, 1), GxPoint(1, 1), &s, &t));
    EXPECT_TRUE(gxpLineIntersect(GxPoint(0, 0), GxPoint(1, 0), GxPoint(2, 0), GxPoint(3, 0), &s, &t));

    // A first segment with equal endpoints has no direction, so the call gives false and s and t
    // keep 42.
    s = t = 42;
    EXPECT_FALSE(gxpLineIntersect(GxPoint(1, 1), GxPoint(1, 1), GxPoint(0, 1), GxPoint(1, 0), &s, &t));
    EXPECT_EQ(s, 42.0f);
    EXPECT_EQ(t, 42.0f);
}

TEST(GxGeometryConstants, ZeroRecords) {
    EXPECT_EQ(GxPointZero.x, 0.0f);
    EXPECT_EQ(GxSizeZero.height, 0.0f);
    EXPECT_EQ(GxRectZero.size.width, 0.0f);
    GxRect r;
    // A negative width is stored as it is: maxX = 1 + (-3) = -2.
    r.setRect(1, 2, -3, 4);
    EXPECT_EQ(r.getMaxX(), -2.0f);
}

}  // namespace
}  // namespace gx
