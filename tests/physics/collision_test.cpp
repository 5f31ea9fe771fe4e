/*
 * Checks the functions that build contact manifolds for circle and polygon pairs, and how
 * rbWorldManifold turns a manifold into a world normal, points and separations. Polygons carry a
 * skin radius, 0.01 each in the cases below, that counts toward contact. So shapes still touch
 * when slightly apart, and separations come out more negative than the geometric overlap. Also
 * covered are clipping a segment against a line while keeping contact feature ids, and the boolean
 * overlap test.
 */
#include "physics/collision.h"

#include <gtest/gtest.h>

#include "tests/physics/test_shapes.h"

namespace {
rbTransform At(float x, float y, float angle = 0.0f) {
    return rbTransform(rbVec2(x, y), rbRot(angle));
}
}  // namespace

TEST(Collision, CirclesTouchUpToTheSumOfTheirRadii) {
    rbCircleShape a = MakeCircle(1.0f);
    rbCircleShape b = MakeCircle(0.5f, rbVec2(0.5f, 0));
    rbManifold m;

    rbCollideCircles(&m, &a, At(0, 0), &b, At(1.0f, 0));  // centres 1.5 apart
    ASSERT_EQ(m.pointCount, 1);
    EXPECT_EQ(m.type, rbManifold::e_circles);
    // The point's localPoint is B's local centre, not the world contact.
    EXPECT_EQ(m.points[0].localPoint, rbVec2(0.5f, 0));
    EXPECT_EQ(m.points[0].id.key, 0u);

    rbWorldManifold wm;
    wm.Initialize(&m, At(0, 0), 1.0f, At(1.0f, 0), 0.5f);
    EXPECT_EQ(wm.normal, rbVec2(1, 0));
    EXPECT_NEAR(wm.separations[0], 0.0f, 1e-6f);
    // The world point lies midway between the two surfaces, which are both at x = 1 here.
    EXPECT_NEAR(wm.points[0].x, 1.0f, 1e-6f);

    // Centres 1.51 apart exceed the radius sum of 1.5.
    rbCollideCircles(&m, &a, At(0, 0), &b, At(1.01f, 0));
    EXPECT_EQ(m.pointCount, 0);
}

TEST(Collision, CoincidentCirclesKeepTheDefaultNormal) {
    rbCircleShape a = MakeCircle(1.0f);
    rbCircleShape b = MakeCircle(1.0f);
    rbManifold m;
    rbCollideCircles(&m, &a, At(2, 2), &b, At(2, 2));
    rbWorldManifold wm;
    wm.Initialize(&m, At(2, 2), 1.0f, At(2, 2), 1.0f);
    // Coincident centres give no direction, so the normal falls back to (1, 0) and the separation
    // is −(1 + 1).
    EXPECT_EQ(wm.normal, rbVec2(1, 0));
    EXPECT_NEAR(wm.separations[0], -2.0f, 1e-6f);
}

TEST(Collision, PolygonAndCircleRegions) {
    rbPolygonShape box = MakeBox(1, 1);
    rbCircleShape circle = MakeCircle(0.5f);
    struct Case {
        rbVec2 center;
        int points;
        rbVec2 localNormal;
        rbVec2 localPoint;
    };
    const float d = std::sqrt(0.5f);
    // Contact reaches 1 + 0.01 + 0.5 = 1.51 from a box face. In the vertex region the distance to
    // (1, 1) counts instead: 0.3√2 ≈ 0.42 touches and 0.4√2 ≈ 0.57 does not.
    const Case cases[] = {
        {{0.5f, 0.2f}, 1, {1, 0}, {1, 0}},  // centre inside: the face of greatest separation
        {{0, 1.4f}, 1, {0, 1}, {0, 1}},     // face region
        {{1.3f, 1.3f}, 1, {d, d}, {1, 1}},  // vertex region
        {{1.4f, 1.4f}, 0, {0, 0}, {0, 0}},  // past the vertex
        {{0, 1.52f}, 0, {0, 0}, {0, 0}},    // past the face (skin 0.01 + radius 0.5)
    };
    for (const Case& c : cases) {
        rbManifold m;
        rbCollidePolygonAndCircle(&m, &box, At(0, 0), &circle, At(c.center.x, c.center.y));
        ASSERT_EQ(m.pointCount, c.points) << c.center.x << "," << c.center.y;
        if (c.points == 0) continue;
        EXPECT_EQ(m.type, rbManifold::e_faceA);
        EXPECT_NEAR(m.localNormal.x, c.localNormal.x, 1e-5f);
        EXPECT_NEAR(m.localNormal.y, c.localNormal.y, 1e-5f);
        EXPECT_EQ(m.localPoint, c.localPoint);
    }
}

TEST(Collision, BoxRestingOnBoxKeepsItsIdsWhileSliding) {
    rbPolygonShape ground = MakeBox(5, 1);
    rbPolygonShape box = MakeBox(0.5f, 0.5f);
    rbManifold before, after;
    rbCollidePolygons(&before, &ground, At(0, 0), &box, At(0, 1.5f - 0.005f));
    // Sliding 0.05 sideways and rising 0.001 clips the same features, so both ids stay the same.
    rbCollidePolygons(&after, &ground, At(0, 0), &box, At(0.05f, 1.5f - 0.004f));
    ASSERT_EQ(before.pointCount, 2);
    ASSERT_EQ(after.pointCount, 2);
    EXPECT_EQ(before.type, rbManifold::e_faceA);
    EXPECT_EQ(before.localNormal, rbVec2(0, 1));
    EXPECT_EQ(before.points[0].id.key, after.points[0].id.key);
    EXPECT_EQ(before.points[1].id.key, after.points[1].id.key);
    EXPECT_NE(before.points[0].id.key, before.points[1].id.key);

    rbWorldManifold wm;
    wm.Initialize(&before, At(0, 0), rb_polygonRadius, At(0, 1.495f), rb_polygonRadius);
    EXPECT_NEAR(wm.normal.y, 1.0f, 1e-6f);
    // The box bottom sits 0.005 into the ground top, and subtracting both skins (0.02) gives
    // −0.025.
    EXPECT_NEAR(wm.separations[0], -0.025f, 1e-5f);
    EXPECT_NEAR(wm.separations[1], -0.025f, 1e-5f);

    rbManifold apart;
    // A bottom at 1.03 leaves a gap of 0.03, more than the 0.02 of both skins.
    rbCollidePolygons(&apart, &ground, At(0, 0), &box, At(0, 1.53f));
    EXPECT_EQ(apart.pointCount, 0);
}

TEST(Collision, ReferenceFaceChoice) {
    // Two equal boxes overlapping straight on: equal separations, so A's face is the reference.
    rbPolygonShape a = MakeBox(1, 1);
    rbPolygonShape b = MakeBox(1, 1);
    rbManifold m;
    rbCollidePolygons(&m, &a, At(0, 0), &b, At(0, 1.99f));
    ASSERT_EQ(m.pointCount, 2);
    EXPECT_EQ(m.type, rbManifold::e_faceA);

    // B's face is clearly better when A is a small box turned on its corner into B's face.
    rbPolygonShape small = MakeBox(0.2f, 0.2f);
    // The centre is placed so that the corner, a half-diagonal of 0.2√2 below it, dips 0.02 into
    // B's top face at y = 1.
    rbCollidePolygons(&m, &small, At(0, 1.0f + 0.2f * std::sqrt(2.0f) - 0.02f, 0.25f * rb_pi), &b, At(0, 0));
    ASSERT_GE(m.pointCount, 1);
    EXPECT_EQ(m.type, rbManifold::e_faceB);
    rbWorldManifold wm;
    wm.Initialize(&m, At(0, 1.0f + 0.2f * std::sqrt(2.0f) - 0.02f, 0.25f * rb_pi), rb_polygonRadius, At(0, 0),
                  rb_polygonRadius);
    // The normal still points from A (above) to B (below).
    EXPECT_NEAR(wm.normal.y, -1.0f, 1e-5f);
    // Flipped ids name B's face in the B half.
    EXPECT_EQ(m.points[0].id.cf.typeB, rbContactFeature::e_face);
}

TEST(Collision, ClipSegmentToLine) {
    rbClipVertex in[2];
    in[0].v.Set(-1, 0);
    in[0].id.key = 0;
    in[0].id.cf.indexB = 7;
    in[1].v.Set(1, 0);
    in[1].id.key = 0x01010101;
    rbClipVertex out[2];

    // With plane normal (1, 0) at offset 5, both vertices lie behind the plane and pass unchanged.
    EXPECT_EQ(rbClipSegmentToLine(out, in, rbVec2(1, 0), 5.0f, 3), 2);
    EXPECT_EQ(out[0].v, in[0].v);
    EXPECT_EQ(out[1].id.key, in[1].id.key);

    // At offset 0.5 the second vertex is cut at x = 0.5. The new vertex takes the given index 3 as
    // a vertex of A, and B's face with the first vertex's indexB of 7.
    ASSERT_EQ(rbClipSegmentToLine(out, in, rbVec2(1, 0), 0.5f, 3), 2);
    EXPECT_EQ(out[0].v, in[0].v);
    EXPECT_NEAR(out[1].v.x, 0.5f, 1e-6f);
    EXPECT_EQ(out[1].id.cf.indexA, 3);
    EXPECT_EQ(out[1].id.cf.indexB, 7);
    EXPECT_EQ(out[1].id.cf.typeA, rbContactFeature::e_vertex);
    EXPECT_EQ(out[1].id.cf.typeB, rbContactFeature::e_face);

    // Both vertices lie in front of a plane at −2, so nothing is kept.
    EXPECT_EQ(rbClipSegmentToLine(out, in, rbVec2(1, 0), -2.0f, 3), 0);
}

TEST(Collision, ShapeOverlapTest) {
    rbPolygonShape box = MakeBox(1, 1);
    rbCircleShape circle = MakeCircle(0.5f);
    EXPECT_TRUE(rbTestOverlap(&box, 0, &circle, 0, At(0, 0), At(1.5f, 0)));
    EXPECT_TRUE(rbTestOverlap(&box, 0, &circle, 0, At(0, 0), At(1.505f, 0)));  // within the skin
    // At 1.52 the circle's rim is 0.02 past the box face, beyond its 0.01 skin.
    EXPECT_FALSE(rbTestOverlap(&box, 0, &circle, 0, At(0, 0), At(1.52f, 0)));
}
