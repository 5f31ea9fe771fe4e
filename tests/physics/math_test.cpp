/*
 * Tests the math helpers: normalising short and ordinary vectors, cross products and matrix solves
 * that return zero on singular input. It also checks 2×2 and 3×3 solves and inverses, transform
 * round trips and sweeps that interpolate, advance and normalise. Box overlap counts touching
 * edges, and rbRotNear must match an exact rotation across base angles and changes.
 */
#include "physics/math.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics/time_step.h"

TEST(Math, NormalizeLeavesShortVectorsAlone) {
    // The length is about 1.4e-8, too short to normalise, so 0 is returned and the vector is left
    // as it was.
    rbVec2 tiny(1e-8f, -1e-8f);
    EXPECT_EQ(tiny.Normalize(), 0.0f);
    EXPECT_EQ(tiny, rbVec2(1e-8f, -1e-8f));

    rbVec2 v(3.0f, 4.0f);
    EXPECT_FLOAT_EQ(v.Normalize(), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
}

TEST(Math, CrossProductsFollowTheRightHand) {
    EXPECT_EQ(rbCross(rbVec2(1, 0), rbVec2(0, 1)), 1.0f);
    // Vector × scalar gives (s·y, -s·x) = (6, -3); scalar × vector gives (-s·y, s·x) = (-6, 3).
    EXPECT_EQ(rbCross(rbVec2(1, 2), 3.0f), rbVec2(6, -3));
    EXPECT_EQ(rbCross(3.0f, rbVec2(1, 2)), rbVec2(-6, 3));
}

TEST(Math, SingularSolvesGiveZero) {
    // The determinant is 1·4 - 2·2 = 0.
    rbMat22 singular(1, 2, 2, 4);
    EXPECT_EQ(singular.Solve(rbVec2(1, 1)), rbVec2(0, 0));
    rbMat22 inv = singular.GetInverse();
    EXPECT_EQ(inv.ex, rbVec2(0, 0));
    EXPECT_EQ(inv.ey, rbVec2(0, 0));

    // Both the top-left 2×2 block and the whole 3×3 matrix are singular.
    rbMat33 m(rbVec3(1, 2, 0), rbVec3(2, 4, 0), rbVec3(0, 0, 5));
    EXPECT_EQ(m.Solve22(rbVec2(1, 1)), rbVec2(0, 0));
    rbVec3 x = m.Solve33(rbVec3(1, 1, 1));
    EXPECT_EQ(x.x, 0.0f);
    EXPECT_EQ(x.z, 0.0f);
}

TEST(Math, SolversInvertRegularMatrices) {
    rbMat22 a(2, 1, 1, 3);
    // 2x + y = 5 and x + 3y = 10 give x = 1 and y = 3.
    rbVec2 x = a.Solve(rbVec2(5, 10));
    EXPECT_NEAR(x.x, 1.0f, 1e-6f);
    EXPECT_NEAR(x.y, 3.0f, 1e-6f);

    rbMat33 s(rbVec3(4, 1, 2), rbVec3(1, 3, 0), rbVec3(2, 0, 5));
    rbVec3 b(1, 2, 3);
    rbVec3 y = s.Solve33(b);
    rbVec3 back = rbMul(s, y);
    EXPECT_NEAR(back.x, 1.0f, 1e-5f);
    EXPECT_NEAR(back.y, 2.0f, 1e-5f);
    EXPECT_NEAR(back.z, 3.0f, 1e-5f);

    rbMat33 inv;
    // The symmetric inverse is used on a symmetric matrix and must give a symmetric result,
    // checked off the diagonal below.
    s.GetSymInverse33(&inv);
    rbVec3 viaInverse = rbMul(inv, b);
    EXPECT_NEAR(viaInverse.x, y.x, 1e-5f);
    EXPECT_NEAR(viaInverse.y, y.y, 1e-5f);
    EXPECT_NEAR(viaInverse.z, y.z, 1e-5f);
    EXPECT_EQ(inv.ey.x, inv.ex.y);

    rbMat33 inv22;
    // Only the upper 2×2 block is inverted; the z row and column stay zero.
    s.GetInverse22(&inv22);
    EXPECT_EQ(inv22.ez.z, 0.0f);
    EXPECT_EQ(inv22.ex.z, 0.0f);
    rbVec2 two = rbMul22(inv22, rbVec2(1, 2));
    rbVec2 direct = s.Solve22(rbVec2(1, 2));
    EXPECT_NEAR(two.x, direct.x, 1e-6f);
    EXPECT_NEAR(two.y, direct.y, 1e-6f);
}

TEST(Math, TransformsRoundTrip) {
    rbTransform a(rbVec2(1, 2), rbRot(0.7f));
    rbTransform b(rbVec2(-3, 0.5f), rbRot(-1.2f));
    rbVec2 p(0.3f, -4.0f);
    rbVec2 back = rbMulT(a, rbMul(a, p));
    EXPECT_NEAR(back.x, p.x, 1e-5f);
    EXPECT_NEAR(back.y, p.y, 1e-5f);

    // B seen from A maps B-local points to A-local points.
    rbTransform ab = rbMulT(a, b);
    rbVec2 viaA = rbMul(a, rbMul(ab, p));
    rbVec2 direct = rbMul(b, p);
    EXPECT_NEAR(viaA.x, direct.x, 1e-5f);
    EXPECT_NEAR(viaA.y, direct.y, 1e-5f);
    // The relative angle is -1.2 - 0.7 = -1.9.
    EXPECT_NEAR(ab.q.GetAngle(), -1.9f, 1e-5f);
}

TEST(Math, SweepInterpolatesAdvancesAndNormalizes) {
    rbSweep sweep;
    sweep.localCenter.Set(1, 0);
    sweep.c0.Set(0, 0);
    sweep.c.Set(4, 0);
    sweep.a0 = 0.0f;
    sweep.a = rb_pi;

    rbTransform xf;
    // At alpha 0.5 the centre is (2, 0) and the angle π/2; origin = centre - R·localCenter = (2,
    // 0) - (0, 1) = (2, -1).
    sweep.GetTransform(&xf, 0.5f);
    // Centre at (2, 0) with a quarter turn: the origin sits one unit below the centre.
    EXPECT_NEAR(xf.p.x, 2.0f, 1e-5f);
    EXPECT_NEAR(xf.p.y, -1.0f, 1e-5f);

    // Advancing to 0.5 makes that state the new start: c0 (2, 0), a0 π/2, alpha0 0.5.
    sweep.Advance(0.5f);
    EXPECT_FLOAT_EQ(sweep.c0.x, 2.0f);
    EXPECT_FLOAT_EQ(sweep.a0, 0.5f * rb_pi);
    sweep.Advance(0.75f);  // half of what remains
    // Beta = (0.75 - 0.5)/(1 - 0.5) = 0.5, so c0 = 2 + 0.5·(4 - 2) = 3.
    EXPECT_FLOAT_EQ(sweep.c0.x, 3.0f);
    EXPECT_FLOAT_EQ(sweep.alpha0, 0.75f);

    rbSweep turned;
    turned.a0 = -0.5f;
    turned.a = 7.0f;
    // Normalize shifts both angles by the same whole turns: a0 becomes 2π - 0.5 ≈ 5.78 and the 7.5
    // sweep is kept.
    turned.Normalize();
    EXPECT_NEAR(turned.a0, 2.0f * rb_pi - 0.5f, 1e-5f);
    EXPECT_NEAR(turned.a - turned.a0, 7.5f, 1e-5f);
}

TEST(Math, BoxesOverlapWhenTheyTouch) {
    rbAABB a{rbVec2(0, 0), rbVec2(1, 1)};
    rbAABB touching{rbVec2(1, 0), rbVec2(2, 1)};
    rbAABB corner{rbVec2(1, 1), rbVec2(2, 2)};
    // A 0.001 gap is enough to count as apart.
    rbAABB apart{rbVec2(1.001f, 0), rbVec2(2, 1)};
    EXPECT_TRUE(rbTestOverlap(a, touching));
    EXPECT_TRUE(rbTestOverlap(a, corner));
    EXPECT_FALSE(rbTestOverlap(a, apart));
    EXPECT_FALSE(rbTestOverlap(apart, a));

    rbAABB both;
    both.Combine(a, corner);
    EXPECT_TRUE(both.Contains(a));
    EXPECT_TRUE(both.Contains(both));
    EXPECT_FALSE(a.Contains(both));
    // The combined box (0, 0)-(2, 2) has perimeter 2·(2 + 2) = 8, centre (1, 1) and half extents
    // (1, 1).
    EXPECT_FLOAT_EQ(both.GetPerimeter(), 8.0f);
    EXPECT_EQ(both.GetCenter(), rbVec2(1, 1));
    EXPECT_EQ(both.GetExtents(), rbVec2(1, 1));
}

// The position passes turn a body's rotation by the change of its angle instead of taking a
// new sine and cosine: the turned rotation must match the exact one to float rounding, at every
// base angle, for corrections up to the series' limit and beyond it.
TEST(Math, RotationNearAnAngleMatchesTheExactRotation) {
    const float bases[] = {0.0f, 0.7f, -2.5f, 3.1f, 40.0f};
    // Changes run from tiny to several radians, in both signs.
    const float changes[] = {1e-6f, -0.003f, 0.05f, -0.12f, 0.2499f, -0.25f, 0.26f, -1.5f, 3.0f};
    for (float base : bases) {
        const rbRot q(base);
        for (float change : changes) {
            SCOPED_TRACE(testing::Message() << "base " << base << " change " << change);
            const float angle = base + change;
            const rbRot exact(angle);
            const rbRot near = rbRotNear(q, base, angle);
            // 4e-7 is a few float steps for values near 1.
            EXPECT_NEAR(near.s, exact.s, 4e-7f);
            EXPECT_NEAR(near.c, exact.c, 4e-7f);
        }
        // A change of zero must give q back bit for bit.
        const rbRot same = rbRotNear(q, base, base);
        EXPECT_EQ(same.s, q.s);
        EXPECT_EQ(same.c, q.c);
    }
    // An angle that is not a number is not turned by a series.
    const rbRot bad = rbRotNear(rbRot(0.0f), 0.0f, std::nanf(""));
    EXPECT_TRUE(std::isnan(bad.s));
}
