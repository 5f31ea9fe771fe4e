/*
 * Checks rbTimeOfImpact on swept shapes. Sweep builds a straight, optionally turning motion over
 * the whole step, and Toi runs the solver from origin-centred proxies. DistanceAt rebuilds both
 * transforms at a time t and measures the core gap with rbDistance, to confirm that a touching
 * result leaves the expected separation.
 */
#include "physics/time_of_impact.h"

#include <gtest/gtest.h>

#include "tests/physics/test_shapes.h"

namespace {

// A zero local centre makes c0 and c the shape origins. alpha0 = 0 makes the sweep cover the whole
// interval.
rbSweep Sweep(rbVec2 from, rbVec2 to, float a0 = 0.0f, float a = 0.0f) {
    rbSweep s;
    s.localCenter.SetZero();
    s.c0 = from;
    s.c = to;
    s.a0 = a0;
    s.a = a;
    s.alpha0 = 0.0f;
    return s;
}

rbTOIOutput Toi(const rbShape& a, rbSweep sa, const rbShape& b, rbSweep sb, float tMax = 1.0f) {
    rbTOIInput input;
    input.proxyA.Set(&a, 0);
    input.proxyB.Set(&b, 0);
    input.sweepA = sa;
    input.sweepB = sb;
    input.tMax = tMax;
    rbTOIOutput out;
    rbTimeOfImpact(&out, &input);
    return out;
}

// Radii are left out, so this is the gap between core shapes that the solver's target is measured
// against.
float DistanceAt(const rbShape& a, const rbSweep& sa, const rbShape& b, const rbSweep& sb, float t) {
    rbDistanceInput input;
    input.proxyA.Set(&a, 0);
    input.proxyB.Set(&b, 0);
    sa.GetTransform(&input.transformA, t);
    sb.GetTransform(&input.transformB, t);
    input.useRadii = false;
    rbSimplexCache cache;
    rbDistanceOutput out;
    rbDistance(&out, &cache, &input);
    return out.distance;
}

}  // namespace

TEST(TimeOfImpact, FastCircleTouchesAStaticBox) {
    rbPolygonShape box = MakeBox(1, 1);
    rbCircleShape bullet = MakeCircle(0.1f);
    rbSweep still = Sweep(rbVec2(0, 0), rbVec2(0, 0));
    rbSweep fast = Sweep(rbVec2(-20, 0.3f), rbVec2(20, 0.3f));

    rbTOIOutput out = Toi(box, still, bullet, fast);
    ASSERT_EQ(out.state, rbTOIOutput::e_touching);
    // The bullet passes y = 0.3 and meets the face at x ≈ -1.1 after about 18.9 of its 40 units,
    // so t ≈ 0.47.
    float target = rbMax(rb_linearSlop, rb_polygonRadius + 0.1f - 3.0f * rb_linearSlop);
    EXPECT_NEAR(DistanceAt(box, still, bullet, fast, out.t), target, 0.25f * rb_linearSlop);
    EXPECT_GT(out.t, 0.45f);
    EXPECT_LT(out.t, 0.5f);

    // Moving away never closes the gap, so the result is separated at tMax, 0.8.
    rbTOIOutput away = Toi(box, still, bullet, Sweep(rbVec2(-3, 0), rbVec2(-10, 0)), 0.8f);
    EXPECT_EQ(away.state, rbTOIOutput::e_separated);
    EXPECT_EQ(away.t, 0.8f);
}

TEST(TimeOfImpact, OverlapAtTheStart) {
    rbPolygonShape box = MakeBox(1, 1);
    // The centres are 1 apart but the boxes are 2 wide, so they overlap at t = 0.
    rbTOIOutput out = Toi(box, Sweep(rbVec2(0, 0), rbVec2(0, 0)), box, Sweep(rbVec2(1, 0), rbVec2(5, 0)));
    EXPECT_EQ(out.state, rbTOIOutput::e_overlapped);
    EXPECT_EQ(out.t, 0.0f);
}

TEST(TimeOfImpact, PolygonsStopAtTheLinearSlop) {
    // Two polygons have total radius 0.02, so the target is max(0.005, 0.02 - 0.015) = 0.005.
    rbPolygonShape box = MakeBox(0.5f, 0.5f);
    rbSweep still = Sweep(rbVec2(0, 0), rbVec2(0, 0));
    // The falling box also turns 0.3 rad, so the solver must handle rotation.
    rbSweep falling = Sweep(rbVec2(0, 5), rbVec2(0, -1), 0.0f, 0.3f);
    rbTOIOutput out = Toi(box, still, box, falling);
    ASSERT_EQ(out.state, rbTOIOutput::e_touching);
    EXPECT_NEAR(DistanceAt(box, still, box, falling, out.t), rb_linearSlop, 0.25f * rb_linearSlop);

    // Already within the target at t = 0: touching at once.
    rbSweep resting = Sweep(rbVec2(0, 1.005f), rbVec2(0, 0.5f));
    out = Toi(box, still, box, resting);
    EXPECT_EQ(out.state, rbTOIOutput::e_touching);
    EXPECT_EQ(out.t, 0.0f);
}
