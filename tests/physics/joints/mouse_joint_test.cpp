/*
 * Checks the mouse joint: it pulls the grabbed point of a body to a moved target, damps spin every
 * step even when the target is already reached, shifts its target with the world origin, and
 * prints that it cannot be dumped.
 */
#include "physics/joints/mouse_joint.h"

#include "tests/physics/joints/joint_world.h"

using MouseJointTest = JointWorld;

TEST_F(MouseJointTest, PullsTheBodyToTheTarget) {
    rbBody* box = Box(rbVec2(0, 0), 0.5f, 0.5f);
    rbMouseJointDef jd;
    jd.bodyA = Ground();
    jd.bodyB = box;
    jd.target.Set(0.25f, 0.0f);  // grab off-centre
    jd.maxForce = 1000.0f;
    jd.frequencyHz = 5.0f;
    jd.dampingRatio = 0.7f;
    auto* mouse = static_cast<rbMouseJoint*>(world->CreateJoint(&jd));
    EXPECT_EQ(mouse->GetAnchorB(), rbVec2(0.25f, 0.0f));

    // Moving the target is done by writing the joint's target field directly after creation.
    mouse->m_targetA.Set(3.0f, 2.0f);
    Step(180);
    // Three seconds at 5 Hz with damping 0.7 must bring the grabbed point within 0.05 of the
    // target.
    EXPECT_LT(rbDistance(mouse->GetAnchorB(), rbVec2(3.0f, 2.0f)), 0.05f);
}

TEST_F(MouseJointTest, DampsSpinEveryStepAndShiftsItsTarget) {
    world->SetGravity(rbVec2(0, 0));
    rbBody* disc = Circle(rbVec2(0, 0), 0.5f);
    disc->SetAngularVelocity(10.0f);
    rbMouseJointDef jd;
    jd.bodyA = Ground();
    jd.bodyB = disc;
    jd.target.Set(0, 0);  // already at the target
    jd.maxForce = 100.0f;
    auto* mouse = static_cast<rbMouseJoint*>(world->CreateJoint(&jd));

    Step(1);
    // Spin falls by 2% each step: 10 × 0.98 = 9.8, then 9.8 × 0.98 = 9.604.
    EXPECT_NEAR(disc->GetAngularVelocity(), 9.8f, 1e-4f);
    Step(1);
    EXPECT_NEAR(disc->GetAngularVelocity(), 9.604f, 1e-4f);

    // Shifting the origin by (1, -1) moves the target from (0, 0) to (-1, 1) in the new frame.
    mouse->ShiftOrigin(rbVec2(1, -1));
    EXPECT_EQ(mouse->GetAnchorA(), rbVec2(-1, 1));

    testing::internal::CaptureStdout();
    mouse->Dump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mouse joint dumping is not supported.\n");
}
