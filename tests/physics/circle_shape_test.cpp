/*
 * Checks a circle shape's mass, point test, bounding box, ray cast and submerged area against
 * values worked out by hand, for circles with and without an offset centre.
 */
#include "physics/circle_shape.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/physics/test_shapes.h"

TEST(CircleShape, MassPointTestAndBounds) {
    rbCircleShape circle = MakeCircle(2.0f, rbVec2(1, 0));
    rbMassData md;
    circle.ComputeMass(&md, 0.5f);
    EXPECT_NEAR(md.mass, 0.5f * rb_pi * 4.0f, 1e-5f);
    EXPECT_EQ(md.center, rbVec2(1, 0));
    // Parallel axis: I = m(r²/2 + |c|²) = m(2 + 1) for radius 2 and centre (1, 0).
    EXPECT_NEAR(md.I, md.mass * (0.5f * 4.0f + 1.0f), 1e-4f);

    rbTransform xf(rbVec2(0, 1), rbRot(0.5f * rb_pi));  // centre lands at (0, 2)
    EXPECT_TRUE(circle.TestPoint(xf, rbVec2(0, 4)));    // on the rim
    EXPECT_FALSE(circle.TestPoint(xf, rbVec2(0, 4.01f)));

    rbAABB aabb;
    circle.ComputeAABB(&aabb, xf, 0);
    // With the centre at (0, 2) and radius 2, the box spans x from −2 to 2 and y from 0 to 4.
    EXPECT_NEAR(aabb.lowerBound.x, -2.0f, 1e-6f);
    EXPECT_NEAR(aabb.lowerBound.y, 0.0f, 1e-6f);
    EXPECT_NEAR(aabb.upperBound.y, 4.0f, 1e-6f);
}

TEST(CircleShape, RayCast) {
    rbCircleShape circle = MakeCircle(1.0f);
    rbTransform xf(rbVec2(0, 0), rbRot(0));
    rbRayCastOutput out;

    ASSERT_TRUE(circle.RayCast(&out, rbRayCastInput{rbVec2(-4, 0), rbVec2(4, 0), 1.0f}, xf, 0));
    // The ray runs 8 units and meets the rim at x = −1, 3 units in, so the fraction is 3/8.
    EXPECT_NEAR(out.fraction, 3.0f / 8.0f, 1e-6f);
    EXPECT_NEAR(out.normal.x, -1.0f, 1e-6f);

    EXPECT_FALSE(circle.RayCast(&out, rbRayCastInput{rbVec2(-4, 0), rbVec2(4, 0), 0.3f}, xf, 0));
    EXPECT_FALSE(circle.RayCast(&out, rbRayCastInput{rbVec2(0, 0), rbVec2(4, 0), 1.0f}, xf, 0));
    EXPECT_FALSE(circle.RayCast(&out, rbRayCastInput{rbVec2(-4, 2), rbVec2(4, 2), 1.0f}, xf, 0));
    EXPECT_FALSE(circle.RayCast(&out, rbRayCastInput{rbVec2(-4, 0), rbVec2(-4, 0), 1.0f}, xf, 0));
}

TEST(CircleShape, SubmergedArea) {
    rbCircleShape circle = MakeCircle(1.0f);
    rbVec2 up(0, 1);
    rbVec2 c(9, 9);
    rbTransform xf(rbVec2(2, 0), rbRot(0));

    EXPECT_NEAR(circle.ComputeSubmergedArea(up, 0.0f, xf, &c), 0.5f * rb_pi, 1e-5f);
    EXPECT_NEAR(c.x, 2.0f, 1e-6f);
    // With the surface through the centre, half the area is wet and its centroid lies 4r/(3π)
    // below the centre.
    EXPECT_NEAR(c.y, -4.0f / (3.0f * rb_pi), 1e-5f);

    // An offset of 1.5 lies above the top of the circle at y = 1, so all of it is wet and the
    // centroid is the centre.
    EXPECT_NEAR(circle.ComputeSubmergedArea(up, 1.5f, xf, &c), rb_pi, 1e-5f);
    EXPECT_EQ(c, rbVec2(2, 0));

    rbVec2 dry(9, 9);
    // The surface at y = −1 only meets the bottom point, so there is no area and the centroid
    // output is left as it was.
    EXPECT_EQ(circle.ComputeSubmergedArea(up, -1.0f, xf, &dry), 0.0f);
    EXPECT_EQ(dry, rbVec2(9, 9));
}
