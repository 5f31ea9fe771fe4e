/*
 * Checks the motor joint, which drives body B towards a linear and angular offset from body A:
 * with a correction factor it reaches the offset and reports B's origin as anchor B, and with a
 * factor of zero it only cancels the relative velocity and never moves B towards the offset.
 */
#include "physics/joints/motor_joint.h"

#include "tests/physics/joints/joint_world.h"

using MotorJointTest = JointWorld;

TEST_F(MotorJointTest, DrivesBodyBToItsOffset) {
    world->SetGravity(rbVec2(0, 0));
    rbBody* platform = Box(rbVec2(0, 0), 0.5f, 0.1f);
    rbMotorJointDef jd;
    jd.bodyA = Ground();
    jd.bodyB = platform;
    jd.linearOffset.Set(2.0f, 1.0f);
    jd.angularOffset = 0.5f;
    jd.maxForce = 100.0f;
    jd.maxTorque = 100.0f;
    jd.correctionFactor = 0.3f;
    rbJoint* joint = world->CreateJoint(&jd);

    Step(120);
    EXPECT_NEAR(platform->GetPosition().x, 2.0f, 1e-3f);
    EXPECT_NEAR(platform->GetPosition().y, 1.0f, 1e-3f);
    EXPECT_NEAR(platform->GetAngle(), 0.5f, 1e-3f);
    // Anchor B is body B's origin.
    EXPECT_EQ(joint->GetAnchorB(), platform->GetPosition());
}

TEST_F(MotorJointTest, WithoutCorrectionItOnlyHoldsTheRelativeVelocity) {
    world->SetGravity(rbVec2(0, 0));
    rbBody* platform = Box(rbVec2(0, 0), 0.5f, 0.1f);
    platform->SetLinearVelocity(rbVec2(1, 0));
    rbMotorJointDef jd;
    jd.bodyA = Ground();
    jd.bodyB = platform;
    jd.linearOffset.Set(2.0f, 1.0f);
    jd.maxForce = 100.0f;
    jd.maxTorque = 100.0f;
    // With no correction the position error feeds nothing, so only the velocity difference is
    // removed.
    jd.correctionFactor = 0.0f;
    world->CreateJoint(&jd);

    Step(60);
    EXPECT_NEAR(platform->GetLinearVelocity().Length(), 0.0f, 1e-5f);
    EXPECT_NEAR(platform->GetPosition().y, 0.0f, 1e-5f);
    // The starting velocity of 1 is stopped early, so the box barely moves and never heads to x =
    // 2.
    EXPECT_LT(platform->GetPosition().x, 0.1f);
}
