/*
 * Checks that the friction joint slows a puck's sliding and spin at rates set by its force and
 * torque limits until both stop, and that zero limits leave the motion and the reaction force
 * untouched.
 */
#include "physics/joints/friction_joint.h"

#include "tests/physics/joints/joint_world.h"

using FrictionJointTest = JointWorld;

TEST_F(FrictionJointTest, DeceleratesByItsForceAndTorqueLimits) {
    world->SetGravity(rbVec2(0, 0));
    // A circle of radius 0.5 has area π·0.25, so this density gives a mass of exactly 1.
    rbBody* puck = Circle(rbVec2(0, 0), 0.5f, 1.0f / (rb_pi * 0.25f));  // mass 1
    puck->SetLinearVelocity(rbVec2(4, 0));
    puck->SetAngularVelocity(3.0f);
    rbFrictionJointDef jd;
    jd.bodyA = Ground();
    jd.bodyB = puck;
    jd.maxForce = 2.0f;
    jd.maxTorque = 0.25f;
    world->CreateJoint(&jd);

    Step(60);
    // 2 N on 1 kg for one second; torque 0.25 on I = m r²/2 = 0.125.
    EXPECT_NEAR(puck->GetLinearVelocity().x, 2.0f, 0.01f);
    EXPECT_NEAR(puck->GetAngularVelocity(), 1.0f, 0.01f);

    // The 2 m/s left needs one more second at 2 N and the 1 rad/s needs 0.125 s at 2 rad/s², so
    // two more seconds must bring both to rest without reversing them.
    Step(120);
    EXPECT_NEAR(puck->GetLinearVelocity().Length(), 0.0f, 1e-4f);
    EXPECT_NEAR(puck->GetAngularVelocity(), 0.0f, 1e-4f);
}

TEST_F(FrictionJointTest, ZeroLimitsApplyNothing) {
    world->SetGravity(rbVec2(0, 0));
    rbBody* puck = Circle(rbVec2(0, 0), 0.5f);
    puck->SetLinearVelocity(rbVec2(4, -1));
    puck->SetAngularVelocity(3.0f);
    rbFrictionJointDef jd;
    jd.bodyA = Ground();
    jd.bodyB = puck;
    rbJoint* joint = world->CreateJoint(&jd);
    Step(30);
    EXPECT_EQ(puck->GetLinearVelocity(), rbVec2(4, -1));
    EXPECT_EQ(puck->GetAngularVelocity(), 3.0f);
    // Zero default limits must also report zero reaction force.
    EXPECT_EQ(joint->GetReactionForce(60.0f), rbVec2(0, 0));
}
