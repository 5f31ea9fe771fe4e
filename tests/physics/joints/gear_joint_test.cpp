/*
 * Checks the gear joint, which couples two revolute or prismatic joints so that the first joint's
 * coordinate plus ratio times the second's stays constant. The tests drive one side with a motor
 * and read the other, check that an incomplete definition is refused, that destroying either
 * coupled joint or the body holding one of them removes the gear too, and that the gear's warm
 * start reuses its stored impulse without scaling it by the step ratio.
 */
#include "physics/joints/gear_joint.h"

#include "physics/joints/prismatic_joint.h"
#include "physics/joints/revolute_joint.h"
#include "tests/physics/joints/joint_world.h"

class GearJointTest : public JointWorld {
protected:
    // Pins a new disc of radius 0.5 to the axle, or to the ground if none is given, and returns
    // the revolute joint; the disc itself is handed back through body when that is not null.
    rbRevoluteJoint* Wheel(rbVec2 at, rbBody** body = nullptr, rbBody* axle = nullptr) {
        rbBody* wheel = Circle(at, 0.5f);
        rbRevoluteJointDef jd;
        jd.Initialize(axle ? axle : Ground(), wheel, at);
        if (body) *body = wheel;
        return static_cast<rbRevoluteJoint*>(world->CreateJoint(&jd));
    }
};

TEST_F(GearJointTest, TwoWheelsKeepFirstAnglePlusRatioTimesSecond) {
    world->SetGravity(rbVec2(0, 0));
    rbRevoluteJoint* driver = Wheel(rbVec2(0, 0));
    rbRevoluteJoint* driven = Wheel(rbVec2(3, 0));
    driver->EnableMotor(true);
    driver->SetMotorSpeed(2.0f);
    driver->m_maxMotorTorque = 1000.0f;

    rbGearJointDef gd;
    gd.bodyA = driver->GetBodyB();
    gd.bodyB = driven->GetBodyB();
    gd.joint1 = driver;
    gd.joint2 = driven;
    gd.ratio = 2.0f;
    auto* gear = static_cast<rbGearJoint*>(world->CreateJoint(&gd));
    ASSERT_NE(gear, nullptr);

    Step(60);
    EXPECT_GT(driver->GetJointAngle(), 1.5f);
    // Both angles start at 0, so with ratio 2 the driver's angle plus twice the driven angle stays
    // at 0; at 2 rad/s on the driver the driven wheel turns at -1 rad/s.
    EXPECT_NEAR(driver->GetJointAngle() + 2.0f * driven->GetJointAngle(), 0.0f, 1e-3f);
    EXPECT_NEAR(driven->GetBodyB()->GetAngularVelocity(), -1.0f, 1e-3f);
}

TEST_F(GearJointTest, WheelDrivesARack) {
    world->SetGravity(rbVec2(0, 0));
    rbRevoluteJoint* pinion = Wheel(rbVec2(0, 0));
    pinion->EnableMotor(true);
    pinion->SetMotorSpeed(1.0f);
    pinion->m_maxMotorTorque = 1000.0f;
    rbBody* rack = Box(rbVec2(0, -1), 2.0f, 0.2f);
    rbPrismaticJointDef pd;
    pd.Initialize(Ground(), rack, rbVec2(0, -1), rbVec2(1, 0));
    auto* slider = static_cast<rbPrismaticJoint*>(world->CreateJoint(&pd));

    rbGearJointDef gd;
    gd.bodyA = pinion->GetBodyB();
    gd.bodyB = rack;
    gd.joint1 = pinion;
    gd.joint2 = slider;
    gd.ratio = 2.0f;  // one radian moves the rack by -0.5
    ASSERT_NE(world->CreateJoint(&gd), nullptr);

    Step(60);
    EXPECT_NEAR(pinion->GetJointAngle() + 2.0f * slider->GetJointTranslation(), 0.0f, 1e-3f);
    EXPECT_NEAR(slider->GetJointTranslation(), -0.5f * pinion->GetJointAngle(), 1e-3f);
    // After one second at 1 rad/s the pinion has turned about 1 rad, so the rack sits near -0.5;
    // the bound of -0.3 leaves room for the motor's spin-up.
    EXPECT_LT(slider->GetJointTranslation(), -0.3f);
}

TEST_F(GearJointTest, RefusesJointsItCannotCouple) {
    rbRevoluteJoint* wheel = Wheel(rbVec2(0, 0));
    rbGearJointDef gd;
    gd.bodyA = Ground();
    gd.bodyB = wheel->GetBodyB();
    gd.joint1 = wheel;
    EXPECT_EQ(world->CreateJoint(&gd), nullptr);  // joint2 missing
    // The refused gear adds nothing: only the wheel's own revolute joint is counted.
    EXPECT_EQ(world->GetJointCount(), 1);
}

TEST_F(GearJointTest, DestroyingACoupledJointOrBodyTakesTheGearWithIt) {
    world->SetGravity(rbVec2(0, 0));
    rbBody* first = nullptr;
    rbBody* second = nullptr;
    rbRevoluteJoint* a = Wheel(rbVec2(0, 0), &first);
    rbRevoluteJoint* b = Wheel(rbVec2(3, 0), &second);
    rbGearJointDef gd;
    gd.bodyA = first;
    gd.bodyB = second;
    gd.joint1 = a;
    gd.joint2 = b;
    ASSERT_NE(world->CreateJoint(&gd), nullptr);
    ASSERT_EQ(world->GetJointCount(), 3);

    world->DestroyJoint(a);
    // Destroying joint a also destroys the gear that referenced it, leaving only b.
    EXPECT_EQ(world->GetJointCount(), 1);
    EXPECT_EQ(world->GetJointList(), b);

    // The gear keeps the body at the far end of each joint (here a separate axle) without a
    // link from that body; destroying the axle must not leave the gear stepping a freed body.
    rbBody* axle = Body(rbVec2(6, 0), rb_staticBody);
    rbRevoluteJoint* c = Wheel(rbVec2(6, 0), nullptr, axle);
    gd.joint1 = b;
    gd.joint2 = c;
    gd.bodyA = second;
    gd.bodyB = c->GetBodyB();
    ASSERT_NE(world->CreateJoint(&gd), nullptr);
    ASSERT_EQ(world->GetJointCount(), 3);
    // Destroying the axle removes c, which is attached to it, and with c the gear that coupled b
    // and c.
    world->DestroyBody(axle);
    EXPECT_EQ(world->GetJointCount(), 1);
    EXPECT_EQ(world->GetJointList(), b);
    second->SetAngularVelocity(1.0f);
    Step(5);
    // Only b's revolute joint is left on second and it does not resist spin, so five steps leave
    // the angular velocity at 1.
    EXPECT_NEAR(second->GetAngularVelocity(), 1.0f, 1e-6f);
}

// Runs the gear's set-up by hand with half the usual step and a dtRatio of 0.5 to see whether its
// warm start scales the stored impulse.
TEST_F(GearJointTest, WarmStartIgnoresTheStepRatio) {
    world->SetGravity(rbVec2(0, 0));
    rbRevoluteJoint* a = Wheel(rbVec2(0, 0));
    rbRevoluteJoint* b = Wheel(rbVec2(3, 0));
    a->EnableMotor(true);
    a->SetMotorSpeed(1.0f);
    a->m_maxMotorTorque = 1000.0f;
    rbGearJointDef gd;
    gd.bodyA = a->GetBodyB();
    gd.bodyB = b->GetBodyB();
    gd.joint1 = a;
    gd.joint2 = b;
    auto* gear = static_cast<rbGearJoint*>(world->CreateJoint(&gd));
    Step(10);
    // The impulse the gear has accumulated while passing the motor's drive over to the second
    // wheel.
    float impulse = gear->m_impulse;
    ASSERT_NE(impulse, 0.0f);

    rbSolverData data;
    rbPosition positions[3];
    rbVelocity velocities[3];
    data.positions = positions;
    data.velocities = velocities;
    data.step.dt = kDt / 2.0f;
    data.step.inv_dt = 2.0f / kDt;
    data.step.dtRatio = 0.5f;
    data.step.warmStarting = true;
    // The island indices pick each body's slot in the positions and velocities arrays below:
    // ground 0, first wheel 1, second wheel 2.
    Ground()->m_islandIndex = 0;
    a->GetBodyB()->m_islandIndex = 1;
    b->GetBodyB()->m_islandIndex = 2;
    for (int i = 0; i < 3; ++i) {
        positions[i].c.SetZero();
        positions[i].a = 0.0f;
        velocities[i].v.SetZero();
        velocities[i].w = 0.0f;
    }
    gear->InitVelocityConstraints(data);
    EXPECT_EQ(gear->m_impulse, impulse);
    // From zero velocity the first wheel gains invI times the whole stored impulse, not half of
    // it.
    EXPECT_NEAR(velocities[1].w, a->GetBodyB()->m_invI * impulse, 1e-6f);
}
