/*
 * Tests the wheel joint along a vertical axis. With a 2 Hz spring the wheel settles at its static
 * sag while the motor drives it at -4 rad/s. With the spring off the wheel falls freely along the
 * axis and keeps its spin, building no spring or motor impulse.
 */
#include "physics/joints/wheel_joint.h"

#include "tests/physics/joints/joint_world.h"

using WheelJointTest = JointWorld;

TEST_F(WheelJointTest, SpringCarriesTheWheelOnItsLineAndMotorTurnsIt) {
    rbBody* wheel = Circle(rbVec2(0, 5), 0.5f);
    rbWheelJointDef jd;
    jd.bodyA = Ground();
    jd.bodyB = wheel;
    jd.localAnchorA.Set(0, 5);
    jd.localAnchorB.Set(0, 0);
    jd.localAxisA.Set(0, 1);
    jd.frequencyHz = 2.0f;
    jd.dampingRatio = 0.7f;
    jd.enableMotor = true;
    jd.motorSpeed = -4.0f;
    jd.maxMotorTorque = 100.0f;
    rbJoint* joint = world->CreateJoint(&jd);

    Step(240);
    float omega = 2.0f * rb_pi * 2.0f;
    EXPECT_NEAR(wheel->GetPosition().x, 0.0f, 1e-3f);
    // Static sag g/ω² with ω = 2π·2 ≈ 12.57: 15/158 ≈ 0.095 below the anchor.
    EXPECT_NEAR(wheel->GetPosition().y, 5.0f - 15.0f / (omega * omega), 0.01f);
    EXPECT_NEAR(wheel->GetAngularVelocity(), -4.0f, 1e-3f);
    // The reaction torque excludes the motor's share, so it stays near zero even while the motor
    // drives the wheel.
    EXPECT_NEAR(joint->GetReactionTorque(1.0f / kDt), 0.0f, 1e-3f);
}

TEST_F(WheelJointTest, WithoutSpringItIsAPointOnALine) {
    rbBody* wheel = Circle(rbVec2(0, 5), 0.5f);
    wheel->SetAngularVelocity(2.0f);
    rbWheelJointDef jd;
    jd.bodyA = Ground();
    jd.bodyB = wheel;
    jd.localAnchorA.Set(0, 5);
    jd.localAxisA.Set(0, 1);
    // Frequency 0 switches the spring off, leaving only the row that keeps the wheel on the line.
    jd.frequencyHz = 0.0f;
    jd.enableMotor = false;
    rbWheelJoint* joint = static_cast<rbWheelJoint*>(world->CreateJoint(&jd));

    Step(30);
    float t = 30.0f * kDt;
    EXPECT_NEAR(wheel->GetPosition().x, 0.0f, 1e-3f);
    // A drop of 0.5·15·0.25 = 1.875 in half a second, since nothing acts along the axis.
    EXPECT_NEAR(wheel->GetPosition().y, 5.0f - 0.5f * 15.0f * t * t, 0.1f);
    EXPECT_NEAR(wheel->GetAngularVelocity(), 2.0f, 1e-4f);
    EXPECT_EQ(joint->m_springImpulse, 0.0f);
    EXPECT_EQ(joint->m_motorImpulse, 0.0f);
}
