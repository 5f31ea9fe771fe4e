/*
 * Tests the distance query between convex shapes. A local helper fills an rbDistanceInput from two
 * shapes and transforms, runs rbDistance with the caller's simplex cache or a fresh local one, and
 * returns the output. The tests cover circles with radii, polygon pairs including an overlap,
 * reuse of a cache between nearby queries, and building a distance proxy from each shape type.
 */
#include "physics/distance.h"

#include <gtest/gtest.h>

#include "physics/edge_shape.h"
#include "tests/physics/test_shapes.h"

namespace {
rbTransform Placed(float x, float y, float angle = 0.0f) {
    return rbTransform(rbVec2(x, y), rbRot(angle));
}

rbDistanceOutput Distance(const rbShape& a, rbTransform xfA, const rbShape& b, rbTransform xfB, bool useRadii,
                          rbSimplexCache* cache = nullptr) {
    rbDistanceInput input;
    input.proxyA.Set(&a, 0);
    input.proxyB.Set(&b, 0);
    input.transformA = xfA;
    input.transformB = xfB;
    input.useRadii = useRadii;
    rbSimplexCache local;
    rbDistanceOutput output;
    // Without a caller's cache each query starts from a new, local cache.
    rbDistance(&output, cache ? cache : &local, &input);
    return output;
}
}  // namespace

TEST(Distance, CirclesWithRadii) {
    rbCircleShape unit = MakeCircle(1.0f);
    // Centres 3 apart minus radii 1 + 1 gives 1, with witness points on the surfaces at x 1 and x
    // 2.
    rbDistanceOutput out = Distance(unit, Placed(0, 0), unit, Placed(3, 0), true);
    EXPECT_NEAR(out.distance, 1.0f, 1e-6f);
    EXPECT_NEAR(out.pointA.x, 1.0f, 1e-6f);
    EXPECT_NEAR(out.pointB.x, 2.0f, 1e-6f);

    // Centres 1.5 apart overlap by 0.5. The distance clamps to zero and both points land on the
    // midpoint, 0.75.
    out = Distance(unit, Placed(0, 0), unit, Placed(1.5f, 0), true);
    EXPECT_EQ(out.distance, 0.0f);
    EXPECT_NEAR(out.pointA.x, 0.75f, 1e-6f);
    EXPECT_EQ(out.pointA, out.pointB);
}

TEST(Distance, PolygonPairs) {
    rbPolygonShape box = MakeBox(1, 1);
    // Corner to corner at 45 degrees.
    rbDistanceOutput out = Distance(box, Placed(0, 0), box, Placed(3, 3), false);
    // The nearest corners are (1, 1) and (2, 2), which are √2 apart.
    EXPECT_NEAR(out.distance, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(out.pointA.x, 1.0f, 1e-5f);
    EXPECT_NEAR(out.pointB.y, 2.0f, 1e-5f);

    // Face to vertex, box turned onto its corner.
    out = Distance(box, Placed(0, 0), box, Placed(0, 4, 0.25f * rb_pi), false);
    // Turned 45 degrees at y 4, the lower corner sits at 4 − √2 above the top face at y 1.
    EXPECT_NEAR(out.distance, 3.0f - std::sqrt(2.0f), 1e-5f);

    // Overlapping polygons end on a three-point simplex at distance zero.
    rbSimplexCache cache;
    out = Distance(box, Placed(0, 0), box, Placed(0.5f, 0.3f, 0.2f), false, &cache);
    EXPECT_EQ(out.distance, 0.0f);
    // A three-point simplex means the origin lies inside the Minkowski difference.
    EXPECT_EQ(cache.count, 3);
}

TEST(Distance, CacheCarriesTheSimplexToTheNextQuery) {
    rbPolygonShape box = MakeBox(1, 1);
    rbEdgeShape edge;
    edge.Set(rbVec2(-3, 0), rbVec2(3, 0));
    rbSimplexCache cache;
    rbDistanceOutput first = Distance(edge, Placed(0, 0), box, Placed(0.2f, 2.0f), false, &cache);
    // The box bottom is at 2 − 1 = 1 above the edge on the x axis.
    EXPECT_NEAR(first.distance, 1.0f, 1e-5f);
    rbDistanceOutput second = Distance(edge, Placed(0, 0), box, Placed(0.25f, 2.01f), false, &cache);
    EXPECT_NEAR(second.distance, 1.01f, 1e-5f);
    // The cache from the first query seeds the second, so it needs no more iterations.
    EXPECT_LE(second.iterations, first.iterations);
}

TEST(Distance, ProxyFromEachShapeType) {
    rbCircleShape circle = MakeCircle(0.3f, rbVec2(1, 2));
    rbEdgeShape edge;
    edge.Set(rbVec2(0, 0), rbVec2(1, 0));
    rbPolygonShape box = MakeBox(1, 1);
    rbDistanceProxy proxy;

    proxy.Set(&circle, 0);
    EXPECT_EQ(proxy.m_count, 1);
    EXPECT_EQ(proxy.m_radius, 0.3f);
    EXPECT_EQ(proxy.GetVertex(0), rbVec2(1, 2));

    proxy.Set(&edge, 0);
    EXPECT_EQ(proxy.m_count, 2);
    EXPECT_EQ(proxy.GetSupport(rbVec2(1, 0)), 1);
    EXPECT_EQ(proxy.GetSupport(rbVec2(0, 1)), 0);  // tie: the first

    proxy.Set(&box, 0);
    EXPECT_EQ(proxy.m_count, 4);
    // Polygon proxies carry the polygon skin radius rather than zero.
    EXPECT_EQ(proxy.m_radius, rb_polygonRadius);
    // The support point toward (−1, 1) is the box corner in that direction.
    EXPECT_EQ(proxy.GetVertex(proxy.GetSupport(rbVec2(-1, 1))), rbVec2(-1, 1));
}
