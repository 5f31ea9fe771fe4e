/*
 * Tests the revolute joint through whole worlds and through direct solver calls. Covered are a
 * pendulum's period, a limit holding a rod and the motor's speed and torque cap. Also covered are
 * near-equal limits that lock the hinge, fixed rotation dropping motor and limit, setters waking
 * sleeping bodies, the Dump text and when a warm-start limit impulse is kept. The last test steps
 * two identical hinge scenes, one using the plain passes wherever a joint offers them and one
 * using only the general passes, and demands bit-identical velocities, positions, impulses and
 * tolerance answers.
 */
#include "physics/joints/revolute_joint.h"

#include <cmath>

#include "tests/physics/hinge_scene.h"
#include "tests/physics/island_view.h"
#include "tests/physics/joints/joint_world.h"
#include "tests/physics/scene.h"

using RevoluteJointTest = JointWorld;

TEST_F(RevoluteJointTest, PendulumSwingsWithTheCompoundPeriod) {
    const float L = 2.0f, r = 0.1f, amplitude = 0.1f;
    // The bob starts 0.1 rad off vertical, L below the pivot at (0, 10), a swing small enough for
    // the small-angle period.
    rbBody* bob = Circle(rbVec2(L * std::sin(amplitude), 10.0f - L * std::cos(amplitude)), r);
    rbRevoluteJointDef jd;
    jd.Initialize(Ground(), bob, rbVec2(0, 10));
    world->CreateJoint(&jd);

    float period = MeasurePeriod([&] { return bob->GetPosition().x; }, 3);
    // A disc on a hinge: I about the pivot = m(r²/2 + L²).
    float expected = 2.0f * rb_pi * std::sqrt((0.5f * r * r + L * L) / (15.0f * L));
    // A 2 % band allows for the integrator and the finite amplitude.
    EXPECT_NEAR(period, expected, 0.02f * expected);
}

TEST_F(RevoluteJointTest, LimitHoldsARodThatWouldFallFurther) {
    // The rod is 2 long and 0.1 thick, hinged at its left end, so gravity turns it towards
    // negative angles until the -0.5 stop.
    rbBody* rod = Box(rbVec2(1, 10), 1.0f, 0.05f);
    rbRevoluteJointDef jd;
    jd.Initialize(Ground(), rod, rbVec2(0, 10));
    jd.enableLimit = true;
    jd.lowerAngle = -0.5f;
    jd.upperAngle = 0.5f;
    auto* joint = static_cast<rbRevoluteJoint*>(world->CreateJoint(&jd));

    // Two seconds let the rod fall onto the stop and settle there.
    Step(120);
    EXPECT_EQ(joint->GetLimitState(), e_atLowerLimit);
    // The angle may sit past the stop by no more than the angular slop.
    EXPECT_NEAR(joint->GetJointAngle(), -0.5f, rb_angularSlop);
    EXPECT_NEAR(rod->GetAngularVelocity(), 0.0f, 1e-2f);
    // The limit carries the rod's weight torque: m·g·(L/2) = 0.2·15·1.
    EXPECT_NEAR(joint->GetReactionTorque(1.0f / kDt), 3.0f * std::cos(0.5f), 0.15f);
}

TEST_F(RevoluteJointTest, MotorReachesItsSpeedWithinItsTorque) {
    world->SetGravity(rbVec2(0, 0));
    rbBody* wheel = Circle(rbVec2(0, 0), 0.5f);
    rbRevoluteJointDef jd;
    jd.Initialize(Ground(), wheel, rbVec2(0, 0));
    jd.enableMotor = true;
    jd.motorSpeed = 3.0f;
    jd.maxMotorTorque = 1000.0f;
    auto* joint = static_cast<rbRevoluteJoint*>(world->CreateJoint(&jd));
    // Torque 1000 is ample, so two steps bring the wheel to the set speed.
    Step(2);
    EXPECT_NEAR(wheel->GetAngularVelocity(), 3.0f, 1e-4f);
    // The motor's share is not a reaction torque.
    EXPECT_EQ(joint->GetReactionTorque(60.0f), 0.0f);

    // A weak motor accelerates at torque / inertia.
    rbBody* slow = Circle(rbVec2(5, 0), 0.5f);
    rbRevoluteJointDef weak;
    weak.Initialize(Ground(), slow, rbVec2(5, 0));
    weak.enableMotor = true;
    weak.motorSpeed = 100.0f;
    // A torque of 0.5 cannot reach 100 rad/s within the second, so it stays saturated: after 60
    // steps (t = 1) the speed is torque·t/I = 0.5/I.
    weak.maxMotorTorque = 0.5f;
    world->CreateJoint(&weak);
    Step(60);
    float inertia = slow->GetInertia();
    EXPECT_NEAR(slow->GetAngularVelocity(), 0.5f / inertia, 0.01f * 0.5f / inertia);
}

TEST_F(RevoluteJointTest, EqualLimitsLockTheHingeAndSkipTheMotor) {
    world->SetGravity(rbVec2(0, 0));
    rbBody* wheel = Circle(rbVec2(0, 0), 0.5f);
    rbRevoluteJointDef jd;
    jd.Initialize(Ground(), wheel, rbVec2(0, 0));
    jd.enableLimit = true;
    jd.lowerAngle = 0.0f;
    // 0.06 rad is under 4 degrees (about 0.0698 rad), so the two limits count as equal and the
    // hinge is held at its angle.
    jd.upperAngle = 0.06f;  // closer than 4 degrees
    jd.enableMotor = true;
    jd.motorSpeed = 5.0f;
    jd.maxMotorTorque = 1000.0f;
    auto* joint = static_cast<rbRevoluteJoint*>(world->CreateJoint(&jd));
    Step(30);
    EXPECT_EQ(joint->GetLimitState(), e_equalLimits);
    EXPECT_NEAR(joint->GetJointAngle(), 0.0f, 1e-3f);
    // With the hinge locked the motor is not run, so it builds no impulse.
    EXPECT_EQ(joint->GetMotorImpulse(), 0.0f);
}

TEST_F(RevoluteJointTest, FixedRotationDropsTheMotor) {
    world->SetGravity(rbVec2(0, 0));
    rbBody* wheel = Circle(rbVec2(0, 0), 0.5f);
    // With fixed rotation the wheel cannot turn, so the motor and the limit rows are expected to
    // stay idle.
    wheel->SetFixedRotation(true);
    rbRevoluteJointDef jd;
    jd.Initialize(Ground(), wheel, rbVec2(0, 0));
    jd.enableMotor = true;
    jd.motorSpeed = 5.0f;
    jd.maxMotorTorque = 1000.0f;
    jd.enableLimit = true;
    jd.lowerAngle = -1.0f;
    jd.upperAngle = 1.0f;
    auto* joint = static_cast<rbRevoluteJoint*>(world->CreateJoint(&jd));
    Step(10);
    EXPECT_EQ(joint->GetMotorImpulse(), 0.0f);
    // A limit that is enabled still reports inactive here.
    EXPECT_EQ(joint->GetLimitState(), e_inactiveLimit);
    EXPECT_EQ(wheel->GetAngularVelocity(), 0.0f);
}

TEST_F(RevoluteJointTest, MotorSettersWakeSleepingBodies) {
    world->SetGravity(rbVec2(0, 0));
    rbBodyDef def;
    def.type = rb_dynamicBody;
    rbBody* wheel = world->CreateBody(&def);
    rbCircleShape circle;
    circle.m_radius = 0.5f;
    rbFixtureDef fd;
    fd.shape = &circle;
    fd.density = 1.0f;
    // The wheel is built by hand with one circle fixture of density 1, at rest on a hinge with no
    // motor.
    wheel->CreateFixture(&fd);
    rbRevoluteJointDef jd;
    jd.Initialize(Ground(), wheel, rbVec2(0, 0));
    auto* joint = static_cast<rbRevoluteJoint*>(world->CreateJoint(&jd));

    // A second of rest lets the idle wheel fall asleep.
    Step(60);
    ASSERT_FALSE(wheel->IsAwake());
    // The speed is already 0 and the motor is off, yet the setter must still wake the body.
    joint->SetMotorSpeed(0.0f);
    EXPECT_TRUE(wheel->IsAwake());

    Step(60);
    ASSERT_FALSE(wheel->IsAwake());
    // EnableMotor(false) repeats the current setting and must wake the body all the same.
    joint->EnableMotor(false);
    EXPECT_TRUE(wheel->IsAwake());
}

TEST_F(RevoluteJointTest, DumpWritesCreationText) {
    rbBody* wheel = Circle(rbVec2(0, 0), 0.5f);
    rbRevoluteJointDef jd;
    jd.Initialize(Ground(), wheel, rbVec2(0, 0));
    jd.enableLimit = true;
    jd.upperAngle = 1.5f;
    rbJoint* joint = world->CreateJoint(&jd);
    // Dump names bodies by island index and the joint by m_index, so these are set to fixed values
    // to pin the text.
    Ground()->m_islandIndex = 0;
    wheel->m_islandIndex = 1;
    joint->m_index = 4;
    testing::internal::CaptureStdout();
    joint->Dump();
    std::string text = testing::internal::GetCapturedStdout();
    // Each float prints with fifteen digits in exponent form and each flag as bool(0) or bool(1);
    // lowerAngle keeps the def's default of 0.
    EXPECT_EQ(text,
              "  rbRevoluteJointDef jd;\n"
              "  jd.bodyA = bodies[0];\n"
              "  jd.bodyB = bodies[1];\n"
              "  jd.collideConnected = bool(0);\n"
              "  jd.localAnchorA.Set(0.000000000000000e+00f, 0.000000000000000e+00f);\n"
              "  jd.localAnchorB.Set(0.000000000000000e+00f, 0.000000000000000e+00f);\n"
              "  jd.referenceAngle = 0.000000000000000e+00f;\n"
              "  jd.enableLimit = bool(1);\n"
              "  jd.lowerAngle = 0.000000000000000e+00f;\n"
              "  jd.upperAngle = 1.500000000000000e+00f;\n"
              "  jd.enableMotor = bool(0);\n"
              "  jd.motorSpeed = 0.000000000000000e+00f;\n"
              "  jd.maxMotorTorque = 0.000000000000000e+00f;\n"
              "  joints[4] = m_world->CreateJoint(&jd);\n");
}

TEST_F(RevoluteJointTest, LimitImpulseSurvivesOnlyWhileTheStateStays) {
    rbBody* wheel = Circle(rbVec2(0, 0), 0.5f);
    rbRevoluteJointDef jd;
    jd.Initialize(Ground(), wheel, rbVec2(0, 0));
    jd.enableLimit = true;
    jd.lowerAngle = -0.5f;
    jd.upperAngle = 0.5f;
    auto* joint = static_cast<rbRevoluteJoint*>(world->CreateJoint(&jd));
    // Island indices choose each body's slot in the position and velocity arrays below: ground 0,
    // wheel 1.
    Ground()->m_islandIndex = 0;
    wheel->m_islandIndex = 1;

    // Body B at -0.6 is past the -0.5 lower limit, reference angle 0, so the first init sets the
    // lower-limit state.
    rbPosition positions[2] = {{rbVec2(0, 0), 0.0f}, {rbVec2(0, 0), -0.6f}};
    rbVelocity velocities[2] = {{rbVec2(0, 0), 0.0f}, {rbVec2(0, 0), 0.0f}};
    rbSolverData data;
    data.step.dt = kDt;
    data.step.inv_dt = 1.0f / kDt;
    data.step.dtRatio = 1.0f;
    // Warm starting is on, so a kept impulse is applied to the velocities during init.
    data.step.warmStarting = true;
    data.positions = positions;
    data.velocities = velocities;

    joint->InitVelocityConstraints(data);
    ASSERT_EQ(joint->GetLimitState(), e_atLowerLimit);
    // A planted limit impulse lets the next init show whether it is kept.
    joint->m_impulse.z = 0.25f;
    joint->InitVelocityConstraints(data);
    EXPECT_EQ(joint->m_impulse.z, 0.25f);  // still at the lower limit: kept for warm starting
    // The kept positive limit impulse was applied to body B's spin during warm starting.
    EXPECT_GT(velocities[1].w, 0.0f);

    // Jumping to 0.6 passes the upper limit, so the state changes and the stored limit impulse is
    // reset.
    positions[1].a = 0.6f;
    joint->InitVelocityConstraints(data);
    EXPECT_EQ(joint->GetLimitState(), e_atUpperLimit);
    EXPECT_EQ(joint->m_impulse.z, 0.0f);
}

namespace {

// The hinge scene of the solver tests (a chain, spokes round a hub, a motorised wheel, a flap
// on its limit) with one more hinge whose limit is enabled but not reached, swinging.
struct MixedHinges {
    // An extra static base carries a rod hinged at its left end with limits of ±3 rad; these are
    // not reached, so this hinge is limited but inactive while it swings.
    MixedHinges() : hs(6, 3) {
        rbBody* ground = hs.scene.AddBox(rb_staticBody, rbVec2(-20.0f, -30.0f), 5.0f, 1.0f);
        rbBody* loose = hs.scene.AddBox(rb_dynamicBody, rbVec2(-19.0f, -25.0f), 1.0f, 0.1f);
        rbRevoluteJointDef wide;
        wide.Initialize(ground, loose, rbVec2(-20.0f, -25.0f));
        wide.enableLimit = true;
        wide.lowerAngle = -3.0f;
        wide.upperAngle = 3.0f;
        hs.scene.world->CreateJoint(&wide);
        hs.scene.Step(20);  // the flap comes to rest on its limit
    }

    HingeScene hs;
};

}  // namespace

// The island calls the plain passes directly: they must leave every velocity, position,
// impulse and tolerance answer exactly as the general passes would.
TEST(RevoluteJointPlainPassTest, PlainPassesMatchTheGeneralPassesToTheBit) {
    // Two identically built scenes start from the same state; direct uses the plain passes where
    // offered, general uses only the general ones.
    MixedHinges direct, general;
    IslandView directIsland(direct.hs.scene.world.get()), generalIsland(general.hs.scene.world.get());
    directIsland.InitJoints();
    generalIsland.InitJoints();
    ASSERT_EQ(directIsland.joints.size(), generalIsland.joints.size());
    auto hinge = [](rbJoint* j) { return static_cast<rbRevoluteJoint*>(j); };

    ASSERT_EQ(direct.hs.limited->GetLimitState(), e_atLowerLimit);
    // Only the motorised hinge and the hinge at its limit need the general velocity pass; only the
    // one at its limit needs the general position pass.
    for (rbJoint* joint : directIsland.joints) {
        rbRevoluteJoint* j = hinge(joint);
        bool motorised = j == direct.hs.motorised;
        bool limited = j == direct.hs.limited;
        EXPECT_EQ(j->HasPlainVelocityPass(), !motorised && !limited);
        EXPECT_EQ(j->HasPlainPositionPass(), !limited);
    }

    // Both sides run the same joints in the same order for the same iterations, since any other
    // order would round differently and break bitwise equality.
    for (int i = 0; i < Scene::kVelocityIterations; ++i) {
        for (rbJoint* joint : directIsland.joints) {
            rbRevoluteJoint* j = hinge(joint);
            if (j->HasPlainVelocityPass()) {
                j->SolvePointVelocity(directIsland.jointData);
            } else {
                j->SolveVelocityConstraints(directIsland.jointData);
            }
        }
        for (rbJoint* j : generalIsland.joints) j->SolveVelocityConstraints(generalIsland.jointData);
    }
    for (int i = 0; i < Scene::kPositionIterations; ++i) {
        for (size_t k = 0; k < directIsland.joints.size(); ++k) {
            rbRevoluteJoint* j = hinge(directIsland.joints[k]);
            // Each position pass returns whether the joint is within tolerance, and that answer
            // must agree joint by joint.
            bool okay = j->HasPlainPositionPass() ? j->SolvePointPosition(directIsland.jointData)
                                                  : j->SolvePositionConstraints(directIsland.jointData);
            EXPECT_EQ(okay, generalIsland.joints[k]->SolvePositionConstraints(generalIsland.jointData)) << k;
        }
    }

    for (size_t b = 0; b < directIsland.velocities.size(); ++b) {
        const rbVelocity& v = directIsland.velocities[b];
        const rbVelocity& w = generalIsland.velocities[b];
        // Compared with ==, not a tolerance: the plain passes must round exactly as the general
        // ones do.
        EXPECT_TRUE(v.v.x == w.v.x && v.v.y == w.v.y && v.w == w.w) << "velocity of body " << b;
        const rbPosition& p = directIsland.positions[b];
        const rbPosition& q = generalIsland.positions[b];
        EXPECT_TRUE(p.c.x == q.c.x && p.c.y == q.c.y && p.a == q.a) << "position of body " << b;
    }
    for (size_t k = 0; k < directIsland.joints.size(); ++k) {
        // Only the x and y impulses are compared, the point rows; z holds the limit impulse, as
        // the test above shows.
        EXPECT_EQ(hinge(directIsland.joints[k])->m_impulse.x, hinge(generalIsland.joints[k])->m_impulse.x)
            << k;
        EXPECT_EQ(hinge(directIsland.joints[k])->m_impulse.y, hinge(generalIsland.joints[k])->m_impulse.y)
            << k;
    }
}
