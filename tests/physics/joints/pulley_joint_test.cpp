/*
 * Tests the pulley joint in the JointWorld fixture. An Atwood machine is checked against
 * closed-form acceleration, rope length and tension. A ratio-2 pulley is checked for its stored
 * constant, its weighted length rule and how ShiftOrigin moves the ground anchors. A body starting
 * almost at its ground anchor is checked to keep its velocity untouched by the joint.
 */
#include "physics/joints/pulley_joint.h"

#include "tests/physics/joints/joint_world.h"

using PulleyJointTest = JointWorld;

TEST_F(PulleyJointTest, AtwoodMachineAcceleratesByTheMassDifference) {
    // Discs of mass 2 and 1 (densities over π r² with r = 0.5).
    rbBody* heavy = Circle(rbVec2(-2, 5), 0.5f, 2.0f / (rb_pi * 0.25f));
    rbBody* light = Circle(rbVec2(2, 5), 0.5f, 1.0f / (rb_pi * 0.25f));
    ASSERT_NEAR(heavy->GetMass(), 2.0f, 1e-5f);
    rbPulleyJointDef jd;
    // Each ground anchor sits 5 above its body, so both rope lengths start at 5 and the total held
    // at ratio 1 is 10.
    jd.Initialize(heavy, light, rbVec2(-2, 10), rbVec2(2, 10), rbVec2(-2, 5), rbVec2(2, 5), 1.0f);
    auto* pulley = static_cast<rbPulleyJoint*>(world->CreateJoint(&jd));
    EXPECT_TRUE(pulley->GetCollideConnected());

    // Sixty steps make one second here, matching the time in the comment below.
    Step(60);
    // a = g (m1 - m2) / (m1 + m2) = 5 for one second: 2.5 down and up.
    EXPECT_NEAR(heavy->GetPosition().y, 5.0f - 2.5f, 0.05f);
    EXPECT_NEAR(light->GetPosition().y, 5.0f + 2.5f, 0.05f);
    // The summed length must stay at its initial 10, within one linear slop.
    EXPECT_NEAR(pulley->GetCurrentLengthA() + pulley->GetCurrentLengthB(), 10.0f, rb_linearSlop);
    // Rope tension 2 m1 m2 g / (m1 + m2) = 20 on the light body, pulling it up.
    rbVec2 force = pulley->GetReactionForce(1.0f / kDt);
    // Passing 1/kDt scales the last step's impulse by the step's inverse time, giving a force to
    // compare with the tension.
    EXPECT_NEAR(force.Length(), 20.0f, 0.2f);
}

TEST_F(PulleyJointTest, RatioTradesLengthAndShiftOriginMovesTheGroundAnchors) {
    rbBody* a = Circle(rbVec2(-2, 5), 0.5f);
    rbBody* b = Circle(rbVec2(2, 5), 0.5f);
    rbPulleyJointDef jd;
    jd.Initialize(a, b, rbVec2(-2, 10), rbVec2(2, 10), rbVec2(-2, 5), rbVec2(2, 5), 2.0f);
    auto* pulley = static_cast<rbPulleyJoint*>(world->CreateJoint(&jd));
    // The constant is lengthA + ratio·lengthB at creation: 5 + 2·5 = 15.
    EXPECT_FLOAT_EQ(pulley->m_constant, 5.0f + 2.0f * 5.0f);

    Step(30);
    // The weighted sum must stay at the constant 15; the tolerance doubles because B's error is
    // doubled by the ratio.
    EXPECT_NEAR(pulley->GetCurrentLengthA() + 2.0f * pulley->GetCurrentLengthB(), 15.0f,
                2.0f * rb_linearSlop);

    // Shifting the origin by (1, 2) subtracts it from both ground anchors: (-2, 10) becomes (-3,
    // 8) and (2, 10) becomes (1, 8).
    pulley->ShiftOrigin(rbVec2(1, 2));
    EXPECT_EQ(pulley->GetGroundAnchorA(), rbVec2(-3, 8));
    EXPECT_EQ(pulley->GetGroundAnchorB(), rbVec2(1, 8));
}

TEST_F(PulleyJointTest, AnchorAtItsGroundPointTakesNoImpulse) {
    // Anchor A starts 0.02 below its ground point (-2, 10); with gravity off and a sideways
    // velocity, one step must leave that velocity exactly as set.
    rbBody* a = Circle(rbVec2(-2, 9.98f), 0.1f);
    rbBody* b = Circle(rbVec2(2, 5), 0.1f);
    rbPulleyJointDef jd;
    jd.Initialize(a, b, rbVec2(-2, 10), rbVec2(2, 10), rbVec2(-2, 9.98f), rbVec2(2, 5), 1.0f);
    world->CreateJoint(&jd);
    world->SetGravity(rbVec2(0, 0));
    a->SetLinearVelocity(rbVec2(1, 0));
    Step(1);
    EXPECT_NEAR(a->GetLinearVelocity().x, 1.0f, 1e-6f);
    EXPECT_NEAR(a->GetLinearVelocity().y, 0.0f, 1e-6f);
}
