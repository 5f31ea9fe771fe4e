/*
 * Checks the distance joint three ways: as a rigid rod it swings a pendulum with the small-angle
 * period, as a soft spring it sags by its static stretch and skips position correction, and with
 * both anchors at one point it leaves the body's velocity alone.
 */
#include "physics/joints/distance_joint.h"

#include <cmath>

#include "tests/physics/joints/joint_world.h"

using DistanceJointTest = JointWorld;

TEST_F(DistanceJointTest, PendulumSwingsWithTheSimplePeriod) {
    const float L = 2.0f, amplitude = 0.1f;
    // The bob starts 0.1 rad off the vertical below the anchor (0, 10), so the rod length from
    // Initialize comes out as L = 2.
    rbVec2 start(L * std::sin(amplitude), 10.0f - L * std::cos(amplitude));
    rbBody* bob = Circle(start, 0.1f);
    rbDistanceJointDef jd;
    jd.Initialize(Ground(), bob, rbVec2(0, 10), start);
    auto* joint = static_cast<rbDistanceJoint*>(world->CreateJoint(&jd));
    EXPECT_NEAR(joint->GetLength(), L, 1e-5f);

    // Times three full swings from upward crossings of the bob's x through zero, the vertical
    // below the anchor.
    float period = MeasurePeriod([&] { return bob->GetPosition().x; }, 3);
    // Small-angle period 2π√(L/g) with the fixture's gravity g = 15: 2π√(2/15) ≈ 2.29 s, and 2% of
    // that is allowed.
    float expected = 2.0f * rb_pi * std::sqrt(L / 15.0f);
    EXPECT_NEAR(period, expected, 0.02f * expected);
    EXPECT_NEAR(rbDistance(bob->GetPosition(), rbVec2(0, 10)), L, 2.0f * rb_linearSlop);
}

TEST_F(DistanceJointTest, SoftJointStretchesAndNeverCorrectsPositions) {
    rbBody* bob = Circle(rbVec2(0, 8), 0.1f);
    rbDistanceJointDef jd;
    jd.Initialize(Ground(), bob, rbVec2(0, 10), rbVec2(0, 8));
    jd.frequencyHz = 1.0f;
    jd.dampingRatio = 1.0f;
    rbJoint* joint = world->CreateJoint(&jd);

    Step(240);
    // A spring of 1 Hz under weight m·g sags by g / ω².
    float omega = 2.0f * rb_pi;
    // Rest length 2 plus the sag 15 / (2π)² ≈ 0.38, so about 2.38.
    EXPECT_NEAR(rbDistance(bob->GetPosition(), rbVec2(0, 10)), 2.0f + 15.0f / (omega * omega), 0.02f);

    rbSolverData data;
    EXPECT_TRUE(joint->SolvePositionConstraints(data));  // reads nothing
}

TEST_F(DistanceJointTest, CoincidentAnchorsPushNowhere) {
    world->SetGravity(rbVec2(0, 0));
    rbBody* bob = Circle(rbVec2(0, 0), 0.1f);
    bob->SetLinearVelocity(rbVec2(1, 2));
    rbDistanceJointDef jd;
    jd.Initialize(Ground(), bob, rbVec2(0, 0), rbVec2(0, 0));
    jd.length = 1.0f;  // cannot be reached along an undefined direction
    world->CreateJoint(&jd);
    Step(1);
    // Neither component of the starting velocity (1, 2) may change in that step.
    EXPECT_NEAR(bob->GetLinearVelocity().x, 1.0f, 1e-6f);
    EXPECT_NEAR(bob->GetLinearVelocity().y, 2.0f, 1e-6f);
}
