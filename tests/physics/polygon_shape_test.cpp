/*
 * Checks how rbPolygonShape builds and uses its convex hull. Set orders the hull counter-clockwise
 * from its rightmost lowest point, welds close points, drops interior and collinear points, and
 * turns degenerate input into a default box. The later tests use those vertices, normals and
 * centroid for mass, point tests, ray casts, bounds, submerged area, and cloning and copying.
 * Tests build shapes with Set or MakeBox and read the public fields directly.
 */
#include "physics/polygon_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/physics/test_shapes.h"

namespace {

// Returns n points spaced evenly around a circle, counter-clockwise from (radius, 0). For example,
// n = 4 and radius 1 give about (1,0), (0,1), (-1,0), (0,-1).
std::vector<rbVec2> RegularPolygon(int n, float radius) {
    std::vector<rbVec2> points;
    for (int i = 0; i < n; ++i) {
        float a = 2.0f * rb_pi * i / n;
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}

// The default box spans -1..1 on both axes and starts at its lower-left corner, unlike a hull
// built by Set. The ASSERT_EQ on the count returns only from this helper, so the calling test goes
// on.
void ExpectDefaultBox(const rbPolygonShape& p) {
    ASSERT_EQ(p.m_count, 4);
    EXPECT_EQ(p.m_vertices[0], rbVec2(-1, -1));
    EXPECT_EQ(p.m_vertices[2], rbVec2(1, 1));
    EXPECT_EQ(p.m_normals[1], rbVec2(1, 0));
    EXPECT_EQ(p.m_centroid, rbVec2(0, 0));
}

}  // namespace

// Both winding orders must give the same hull. Two points share the largest x, and (2,0) is the
// lower of them, so it comes first. Edge 0 runs up to (2,1), so its normal is +x. The 2 by 1
// rectangle has its centroid at (1, 0.5).
TEST(PolygonShape, HullIsCounterClockwiseFromTheRightmostLowestPoint) {
    const rbVec2 ccw[4] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    const rbVec2 cw[4] = {{0, 1}, {2, 1}, {2, 0}, {0, 0}};
    for (const rbVec2* points : {ccw, cw}) {
        rbPolygonShape p;
        p.Set(points, 4);
        ASSERT_EQ(p.m_count, 4);
        EXPECT_EQ(p.m_vertices[0], rbVec2(2, 0));
        EXPECT_EQ(p.m_vertices[1], rbVec2(2, 1));
        EXPECT_EQ(p.m_vertices[2], rbVec2(0, 1));
        EXPECT_EQ(p.m_vertices[3], rbVec2(0, 0));
        EXPECT_EQ(p.m_normals[0], rbVec2(1, 0));
        EXPECT_EQ(p.m_normals[1], rbVec2(0, 1));
        EXPECT_NEAR(p.m_centroid.x, 1.0f, 1e-6f);
        EXPECT_NEAR(p.m_centroid.y, 0.5f, 1e-6f);
    }
}

// (1,0) and (2,0) lie on the bottom edge, and (1,1) is inside the 2 by 2 square. Only the four
// corners remain.
TEST(PolygonShape, InteriorAndCollinearPointsAreDropped) {
    const rbVec2 points[6] = {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}};
    rbPolygonShape p;
    p.Set(points, 6);
    EXPECT_EQ(p.m_count, 4);
}

// The extra point is 0, 0.04 or 0.06 away from (1,0). The first two are welded away, leaving a
// triangle. At 0.06 the point stays, giving four vertices.
TEST(PolygonShape, WeldsPointsCloserThanFiveCentimetres) {
    struct Case {
        rbVec2 extra;
        int count;
    };
    const Case cases[] = {{{1, 0}, 3}, {{1, 0.04f}, 3}, {{1, 0.06f}, 4}};
    for (const Case& c : cases) {
        const rbVec2 points[4] = {{0, 0}, {1, 0}, c.extra, {0, 1}};
        rbPolygonShape p;
        p.Set(points, 4);
        EXPECT_EQ(p.m_count, c.count) << c.extra.y;
        // The first of two close points is the one kept.
        EXPECT_EQ(p.m_vertices[0], rbVec2(1, 0));
    }
}

// At radius 2, neighbours are 2·2·sin(π/150) ≈ 0.084 apart, so every point survives welding. At
// radius 1 they are about 0.042 apart, so some are welded.
TEST(PolygonShape, ReadsAtMostOneHundredFiftyPoints) {
    std::vector<rbVec2> big = RegularPolygon(150, 2.0f);
    rbPolygonShape p;
    p.Set(big.data(), 150);
    EXPECT_EQ(p.m_count, 150);

    std::vector<rbVec2> small = RegularPolygon(150, 1.0f);
    p.Set(small.data(), 150);
    EXPECT_LT(p.m_count, 150);
    EXPECT_GE(p.m_count, 3);

    // 200 points: the last 50 form a far-away square that must not take part.
    std::vector<rbVec2> more = RegularPolygon(150, 2.0f);
    // i % 2 and i / 2 % 2 cycle through the four corners of a unit square at (100,100). If those
    // points were read, they would stretch the bounds far past 3.
    for (int i = 0; i < 50; ++i) more.emplace_back(100.0f + (i % 2), 100.0f + (i / 2 % 2));
    p.Set(more.data(), static_cast<int>(more.size()));
    EXPECT_EQ(p.m_count, 150);
    rbAABB box;
    // An identity transform keeps the bounds in shape coordinates: radius 2 plus a small margin
    // stays under 3.
    p.ComputeAABB(&box, rbTransform(rbVec2(0, 0), rbRot(0)), 0);
    EXPECT_LT(box.upperBound.x, 3.0f);
}

// Each input leaves fewer than three usable points. The welded case keeps only (0,0) and (5,5),
// because its first three points lie within 0.05 of each other. The result is the 2 by 2 default
// box, so density 1 gives mass 4.
TEST(PolygonShape, DegenerateInputBecomesTheDefaultBox) {
    const rbVec2 two[2] = {{0, 0}, {1, 0}};
    const rbVec2 welded[4] = {{0, 0}, {0.01f, 0}, {0, 0.01f}, {5, 5}};
    const rbVec2 collinear[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    const rbVec2 duplicateLine[5] = {{0, 0}, {0, 0}, {2, 0}, {1, 0}, {2, 0}};
    struct Case {
        const rbVec2* points;
        int count;
    };
    for (Case c : {Case{two, 2}, Case{welded, 4}, Case{collinear, 4}, Case{duplicateLine, 5}}) {
        rbPolygonShape p;
        p.Set(c.points, c.count);
        ExpectDefaultBox(p);
        rbMassData md;
        p.ComputeMass(&md, 1.0f);
        EXPECT_TRUE(std::isfinite(md.I));
        EXPECT_FLOAT_EQ(md.mass, 4.0f);
    }
}

TEST(PolygonShape, MassOfAnOffsetBox) {
    rbPolygonShape box = MakeBox(1.0f, 0.5f, rbVec2(2, 0));
    rbMassData md;
    box.ComputeMass(&md, 3.0f);
    EXPECT_NEAR(md.mass, 6.0f, 1e-5f);
    EXPECT_NEAR(md.center.x, 2.0f, 1e-5f);
    EXPECT_NEAR(md.center.y, 0.0f, 1e-5f);
    // About the centre m(w²+h²)/12, shifted to the origin by m·d².
    float expected = 6.0f * (4.0f + 1.0f) / 12.0f + 6.0f * 4.0f;
    EXPECT_NEAR(md.I, expected, 1e-4f);
}

// A quarter turn maps the 2 by 2 square onto itself. Moved to (5,0), it covers x 4..6 and y -1..1,
// so (6,0) and (5,-1) lie on its edge.
TEST(PolygonShape, PointTestIncludesTheBoundary) {
    rbPolygonShape box = MakeBox(1, 1);
    rbTransform xf(rbVec2(5, 0), rbRot(0.5f * rb_pi));
    EXPECT_TRUE(box.TestPoint(xf, rbVec2(5, 0)));
    EXPECT_TRUE(box.TestPoint(xf, rbVec2(6, 0)));
    EXPECT_TRUE(box.TestPoint(xf, rbVec2(5, -1)));
    EXPECT_FALSE(box.TestPoint(xf, rbVec2(6.01f, 0)));
}

TEST(PolygonShape, RayCastEntersFromOutsideOnly) {
    rbPolygonShape box = MakeBox(1, 1);
    rbTransform xf(rbVec2(0, 0), rbRot(0));
    rbRayCastOutput out;

    // The ray runs from x = -3 to 3 and meets the face at x = -1 after 2 of its 6 units.
    rbRayCastInput in{rbVec2(-3, 0), rbVec2(3, 0), 1.0f};
    ASSERT_TRUE(box.RayCast(&out, in, xf, 0));
    EXPECT_NEAR(out.fraction, 2.0f / 6.0f, 1e-6f);
    EXPECT_EQ(out.normal, rbVec2(-1, 0));

    // A limit of 0.3 stops the ray short of the 1/3 hit.
    in.maxFraction = 0.3f;
    EXPECT_FALSE(box.RayCast(&out, in, xf, 0));

    // A ray starting inside the box reports no hit.
    rbRayCastInput inside{rbVec2(0, 0), rbVec2(3, 0), 1.0f};
    EXPECT_FALSE(box.RayCast(&out, inside, xf, 0));

    rbRayCastInput parallelMiss{rbVec2(-3, 2), rbVec2(3, 2), 1.0f};
    EXPECT_FALSE(box.RayCast(&out, parallelMiss, xf, 0));

    // Turned 45° at (0,5), the box's top corner sits at y = 5 + √2. Falling 10 units from y = 10,
    // the ray reaches it after 5 - √2 units.
    rbTransform turned(rbVec2(0, 5), rbRot(0.25f * rb_pi));
    rbRayCastInput down{rbVec2(0, 10), rbVec2(0, 0), 1.0f};
    ASSERT_TRUE(box.RayCast(&out, down, turned, 0));
    EXPECT_NEAR(out.fraction, (5.0f - std::sqrt(2.0f)) / 10.0f, 1e-5f);
    // The ray meets the top corner: either upper face's normal will do.
    EXPECT_NEAR(std::fabs(out.normal.x), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(out.normal.y, std::sqrt(0.5f), 1e-5f);
}

TEST(PolygonShape, BoundsIncludeTheSkin) {
    rbPolygonShape box = MakeBox(1, 2);
    rbAABB aabb;
    // A quarter turn makes the half-extents 2 in x and 1 in y. Centred at (1,1), that gives x
    // -1..3 and y 0..2, and each side then grows by 0.01.
    box.ComputeAABB(&aabb, rbTransform(rbVec2(1, 1), rbRot(0.5f * rb_pi)), 0);
    EXPECT_NEAR(aabb.lowerBound.x, -1.01f, 1e-5f);
    EXPECT_NEAR(aabb.upperBound.x, 3.01f, 1e-5f);
    EXPECT_NEAR(aabb.lowerBound.y, -0.01f, 1e-5f);
    EXPECT_NEAR(aabb.upperBound.y, 2.01f, 1e-5f);
}

TEST(PolygonShape, SubmergedArea) {
    rbPolygonShape box = MakeBox(1, 1);
    rbVec2 up(0, 1);
    // The centroid starts far off, so each case must overwrite it.
    rbVec2 c(99, 99);

    struct Case {
        rbTransform xf;
        float offset;
        float area;
        rbVec2 centroid;
    };
    // The surface is the line where dot(up, p) = offset. In the second case the box spans y 0..2,
    // so 1.5 of its height (width 2) is under, with centroid y 0.75. In the last case the turned
    // square's lower half is a triangle with area ½·2√2·√2 = 2 and centroid y -√2/3.
    const Case cases[] = {
        {rbTransform(rbVec2(0, 0), rbRot(0)), 0.0f, 2.0f, rbVec2(0, -0.5f)},      // half
        {rbTransform(rbVec2(3, 1), rbRot(0)), 1.5f, 3.0f, rbVec2(3, 0.75f)},      // three quarters
        {rbTransform(rbVec2(0, -5), rbRot(0.3f)), 0.0f, 4.0f, rbVec2(0, -5.0f)},  // all under
        {rbTransform(rbVec2(0, 0), rbRot(0.25f * rb_pi)), 0.0f, 2.0f, rbVec2(0, -std::sqrt(2.0f) / 3.0f)},
    };
    for (const Case& k : cases) {
        float area = box.ComputeSubmergedArea(up, k.offset, k.xf, &c);
        EXPECT_NEAR(area, k.area, 1e-4f);
        EXPECT_NEAR(c.x, k.centroid.x, 1e-4f);
        EXPECT_NEAR(c.y, k.centroid.y, 1e-4f);
    }

    rbVec2 untouched(7, 7);
    // With the surface below the whole box, the area is 0 and the centroid argument keeps its
    // value.
    EXPECT_EQ(box.ComputeSubmergedArea(up, -3.0f, rbTransform(rbVec2(0, 0), rbRot(0)), &untouched), 0.0f);
    EXPECT_EQ(untouched, rbVec2(7, 7));
}

// A polygon holds room for the vertices it has: boxes and small polygons stay within the
// block allocator's classes, large ones keep exactly their vertices in a block of their own,
// and copies never share it.
TEST(PolygonShape, ClonesAndCopiesHoldOnlyTheirOwnVertices) {
    // Caps the shape's inline size, so large vertex counts must live outside the object.
    EXPECT_LE(sizeof(rbPolygonShape), 640u);
    rbBlockAllocator allocator;
    rbPolygonShape box = MakeBox(1, 1);
    // A box clone takes its memory from the block allocator, which here holds one chunk
    // afterwards.
    rbShape* clone = box.Clone(&allocator);
    EXPECT_EQ(allocator.GetChunkCount(), 1);
    EXPECT_EQ(static_cast<rbPolygonShape*>(clone)->m_count, 4);
    EXPECT_EQ(static_cast<rbPolygonShape*>(clone)->m_vertices[2], box.m_vertices[2]);
    // The clone was built in allocator memory, so it is destroyed by hand and freed with the same
    // size used for it.
    clone->~rbShape();
    allocator.Free(clone, sizeof(rbPolygonShape));

    std::vector<rbVec2> ring;
    // An ellipse of 20 by 6 spaces its points far enough apart that none is welded and the hull
    // keeps the maximum count.
    for (int i = 0; i < rb_maxPolygonVertices; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / rb_maxPolygonVertices;
        ring.emplace_back(20.0f * std::cos(a), 6.0f * std::sin(a));
    }
    rbPolygonShape hill;
    hill.Set(ring.data(), static_cast<int>(ring.size()));
    ASSERT_EQ(hill.m_count, rb_maxPolygonVertices);
    auto* hillClone = static_cast<rbPolygonShape*>(hill.Clone(&allocator));
    // The clone must own a separate vertex array holding equal values.
    EXPECT_NE(hillClone->m_vertices, hill.m_vertices);
    for (int i = 0; i < hill.m_count; ++i) {
        EXPECT_EQ(hillClone->m_vertices[i], hill.m_vertices[i]);
        EXPECT_EQ(hillClone->m_normals[i], hill.m_normals[i]);
    }
    hillClone->~rbPolygonShape();
    allocator.Free(hillClone, sizeof(rbPolygonShape));

    // Assignment between sizes, both ways, and to itself.
    rbPolygonShape copy = box;
    copy = hill;
    EXPECT_EQ(copy.m_count, rb_maxPolygonVertices);
    EXPECT_EQ(copy.m_normals[100], hill.m_normals[100]);
    // Self-assignment must leave the large vertex set intact, including index 149.
    copy = copy;
    EXPECT_EQ(copy.m_vertices[149], hill.m_vertices[149]);
    copy = box;
    EXPECT_EQ(copy.m_count, 4);
    EXPECT_EQ(copy.m_normals[3], box.m_normals[3]);
    hill.Set(ring.data(), 2);  // too few points: the default box, in the shape's own room
    EXPECT_EQ(hill.m_count, 4);
}
