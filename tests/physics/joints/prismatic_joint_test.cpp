/*
 * Checks the prismatic joint on a box of mass 1 hung from the ground on a vertical axis: it
 * removes sideways motion and spin, stops at its limits within the slop, lets a motor drive it,
 * treats nearly equal limits as equal limits and keeps the motor off there, handles fixed-rotation
 * bodies, normalises its axis unless the axis is too short, and clears the limit impulse when the
 * limit is turned off.
 */
#include "physics/joints/prismatic_joint.h"

#include "tests/physics/joints/joint_world.h"

using PrismaticJointTest = JointWorld;

namespace {
// A vertical slide through the car's current position, so the joint's translation starts at 0.
rbPrismaticJointDef Lift(rbBody* ground, rbBody* car) {
    rbPrismaticJointDef jd;
    jd.Initialize(ground, car, car->GetPosition(), rbVec2(0, 1));
    return jd;
}
}  // namespace

TEST_F(PrismaticJointTest, SlidesAlongItsAxisOnlyAndStopsAtTheLowerLimit) {
    rbBody* car = Box(rbVec2(0, 5), 0.5f, 0.5f);
    // Sideways velocity and spin that the joint must take out.
    car->SetLinearVelocity(rbVec2(3, 0));
    car->SetAngularVelocity(2.0f);
    rbPrismaticJointDef jd = Lift(Ground(), car);
    jd.enableLimit = true;
    jd.lowerTranslation = -1.0f;
    jd.upperTranslation = 1.0f;
    auto* joint = static_cast<rbPrismaticJoint*>(world->CreateJoint(&jd));

    Step(90);
    EXPECT_NEAR(car->GetPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(car->GetAngle(), 0.0f, 1e-3f);
    EXPECT_EQ(joint->GetLimitState(), e_atLowerLimit);
    // Position correction stops within the slop beyond the limit.
    EXPECT_NEAR(joint->GetJointTranslation(), -1.0f, 2.0f * rb_linearSlop);
    EXPECT_NEAR(joint->GetJointSpeed(), 0.0f, 1e-3f);
    // The limit carries the weight: m·g = 1·15 upward on B.
    EXPECT_NEAR(joint->GetReactionForce(1.0f / kDt).y, 15.0f, 0.1f);
}

TEST_F(PrismaticJointTest, MotorDrivesUpToTheUpperLimit) {
    rbBody* car = Box(rbVec2(0, 5), 0.5f, 0.5f);
    rbPrismaticJointDef jd = Lift(Ground(), car);
    jd.enableLimit = true;
    jd.lowerTranslation = -1.0f;
    jd.upperTranslation = 1.0f;
    jd.enableMotor = true;
    jd.motorSpeed = 2.0f;
    jd.maxMotorForce = 1000.0f;
    auto* joint = static_cast<rbPrismaticJoint*>(world->CreateJoint(&jd));

    Step(10);
    EXPECT_NEAR(joint->GetJointSpeed(), 2.0f, 1e-3f);
    // Ten steps at 2 m/s: 10 × (1/60) × 2 ≈ 0.33.
    EXPECT_NEAR(joint->GetJointTranslation(), 10.0f * kDt * 2.0f, 0.02f);

    Step(60);
    EXPECT_EQ(joint->GetLimitState(), e_atUpperLimit);
    EXPECT_NEAR(joint->GetJointTranslation(), 1.0f, 2.0f * rb_linearSlop);

    // A motor too weak for the weight lets the car sink.
    joint->SetMotorSpeed(2.0f);
    // 5 N cannot hold the car's weight of 15 N, so it moves down even though the motor stays on.
    joint->m_maxMotorForce = 5.0f;
    Step(30);
    EXPECT_LT(joint->GetJointSpeed(), 0.0f);
    EXPECT_TRUE(joint->IsMotorEnabled());
}

TEST_F(PrismaticJointTest, EqualLimitsPullToTheLowerLimitAndSkipTheMotor) {
    rbBody* car = Box(rbVec2(0, 5), 0.5f, 0.5f);
    rbPrismaticJointDef jd = Lift(Ground(), car);
    jd.enableLimit = true;
    jd.lowerTranslation = 0.5f;
    // Limits only 0.005 apart, which the limit state still reports as equal limits.
    jd.upperTranslation = 0.505f;
    jd.enableMotor = true;
    jd.motorSpeed = -3.0f;
    jd.maxMotorForce = 1000.0f;
    auto* joint = static_cast<rbPrismaticJoint*>(world->CreateJoint(&jd));

    // One step moves the car by at most 0.2 per position iteration towards 0.5.
    Step(1);
    // Three position iterations at 0.2 each, with 0.01 to spare.
    EXPECT_LE(joint->GetJointTranslation(), 0.2f * 3.0f + 0.01f);
    Step(60);
    EXPECT_EQ(joint->GetLimitState(), e_equalLimits);
    EXPECT_NEAR(joint->GetJointTranslation(), 0.5f, rb_linearSlop);
    // At equal limits the motor adds no impulse even though it is enabled with force to spare.
    EXPECT_EQ(joint->GetMotorImpulse(), 0.0f);
}

TEST_F(PrismaticJointTest, FixedRotationBodiesStillSolve) {
    rbBody* car = Box(rbVec2(0, 5), 0.5f, 0.5f);
    car->SetFixedRotation(true);
    car->SetLinearVelocity(rbVec2(2, 0));
    rbPrismaticJointDef jd = Lift(Ground(), car);
    world->CreateJoint(&jd);
    Step(30);
    EXPECT_TRUE(car->GetPosition().IsValid());
    EXPECT_NEAR(car->GetPosition().x, 0.0f, 1e-3f);
    // Half a second of free fall along the axis: -15 × 0.5 = -7.5.
    EXPECT_NEAR(car->GetLinearVelocity().y, -15.0f * 0.5f, 0.01f);
}

TEST_F(PrismaticJointTest, TinyAxisIsKeptAsGiven) {
    rbBody* car = Box(rbVec2(0, 5), 0.5f, 0.5f);
    rbPrismaticJointDef jd;
    jd.bodyA = Ground();
    jd.bodyB = car;
    // An axis of length 1e-8 is stored as given instead of being normalised.
    jd.localAxisA.Set(1e-8f, 0.0f);
    auto* joint = static_cast<rbPrismaticJoint*>(world->CreateJoint(&jd));
    EXPECT_EQ(joint->GetLocalAxisA(), rbVec2(1e-8f, 0.0f));

    rbPrismaticJointDef unit;
    unit.bodyA = Ground();
    unit.bodyB = car;
    unit.localAxisA.Set(0.0f, 3.0f);
    joint = static_cast<rbPrismaticJoint*>(world->CreateJoint(&unit));
    // An axis of (0, 3) becomes (0, 1), and its perpendicular is (-1, 0).
    EXPECT_EQ(joint->GetLocalAxisA(), rbVec2(0.0f, 1.0f));
    EXPECT_EQ(joint->m_localYAxisA, rbVec2(-1.0f, 0.0f));
}

TEST_F(PrismaticJointTest, DisabledLimitKeepsNoLimitImpulse) {
    rbBody* car = Box(rbVec2(0, 5), 0.5f, 0.5f);
    rbPrismaticJointDef jd = Lift(Ground(), car);
    jd.enableLimit = true;
    jd.lowerTranslation = -0.2f;
    jd.upperTranslation = 0.2f;
    auto* joint = static_cast<rbPrismaticJoint*>(world->CreateJoint(&jd));
    Step(30);
    // Resting on the lower limit at -0.2, the car's weight has left a nonzero limit impulse.
    ASSERT_NE(joint->m_impulse.z, 0.0f);

    joint->m_enableLimit = false;
    Step(1);
    EXPECT_EQ(joint->GetLimitState(), e_inactiveLimit);
    EXPECT_EQ(joint->m_impulse.z, 0.0f);
    // Without the limit the car falls past -0.2 by more than the slop.
    EXPECT_LT(joint->GetJointTranslation(), -0.2f - rb_linearSlop);
}
