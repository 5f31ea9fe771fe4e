// Every joint kind between two bodies that cannot move: effective masses of zero must stay
// zero instead of turning into infinities.
#include <cmath>
#include <memory>

#include "physics/joints/distance_joint.h"
#include "physics/joints/friction_joint.h"
#include "physics/joints/gear_joint.h"
#include "physics/joints/motor_joint.h"
#include "physics/joints/mouse_joint.h"
#include "physics/joints/prismatic_joint.h"
#include "physics/joints/pulley_joint.h"
#include "physics/joints/revolute_joint.h"
#include "physics/joints/rope_joint.h"
#include "physics/joints/weld_joint.h"
#include "physics/joints/wheel_joint.h"
#include "tests/physics/joints/joint_world.h"

using ImmovableBodiesTest = JointWorld;

TEST_F(ImmovableBodiesTest, NoJointDividesByAZeroMass) {
    // Both bodies are static, so their inverse masses and inertias are zero, which is what each
    // joint's effective mass is built from.
    rbBody* a = Body(rbVec2(0, 0), rb_staticBody);
    rbBody* b = Body(rbVec2(1, 0.5f), rb_staticBody);
    // Joints driven directly read the bodies' slots in the solver arrays through these indices.
    a->m_islandIndex = 0;
    b->m_islandIndex = 1;

    rbRevoluteJointDef revolute;
    revolute.bodyA = a;
    revolute.bodyB = b;
    revolute.enableLimit = true;
    revolute.enableMotor = true;
    revolute.maxMotorTorque = 10.0f;
    rbPrismaticJointDef prismatic;
    prismatic.bodyA = a;
    prismatic.bodyB = b;
    prismatic.enableLimit = true;
    prismatic.enableMotor = true;
    prismatic.maxMotorForce = 10.0f;
    rbDistanceJointDef distance;
    distance.bodyA = a;
    distance.bodyB = b;
    // A copy of the rigid definition with a frequency set, so the soft-spring path is run as well.
    rbDistanceJointDef softDistance = distance;
    softDistance.frequencyHz = 3.0f;
    rbPulleyJointDef pulley;
    pulley.bodyA = a;
    pulley.bodyB = b;
    rbMouseJointDef mouse;
    mouse.bodyA = a;
    mouse.bodyB = b;
    mouse.maxForce = 10.0f;
    rbWheelJointDef wheel;
    wheel.bodyA = a;
    wheel.bodyB = b;
    wheel.enableMotor = true;
    rbWeldJointDef weld;
    weld.bodyA = a;
    weld.bodyB = b;
    rbWeldJointDef softWeld = weld;
    // As with the distance joint, a nonzero frequency puts the weld on its soft path.
    softWeld.frequencyHz = 3.0f;
    rbFrictionJointDef friction;
    friction.bodyA = a;
    friction.bodyB = b;
    friction.maxForce = 1.0f;
    friction.maxTorque = 1.0f;
    rbRopeJointDef rope;
    rope.bodyA = a;
    rope.bodyB = b;
    rbMotorJointDef motor;
    motor.bodyA = a;
    motor.bodyB = b;

    // Twelve definitions, each run through the same single solver pass below.
    const rbJointDef* defs[] = {&revolute, &prismatic, &distance, &softDistance, &pulley, &mouse,
                                &wheel,    &weld,      &softWeld, &friction,     &rope,   &motor};
    // Joints are built by the factory with a local allocator, so none of them enters the world.
    rbBlockAllocator allocator;
    for (const rbJointDef* def : defs) {
        rbJoint* joint = rbJoint::Create(def, &allocator);
        ASSERT_NE(joint, nullptr);

        // Body B's slot carries an angle of 0.3 that the body itself does not have, so the anchors
        // are not lined up.
        rbPosition positions[2] = {{rbVec2(0, 0), 0.0f}, {rbVec2(1, 0.5f), 0.3f}};
        rbVelocity velocities[2] = {{rbVec2(0, 0), 0.0f}, {rbVec2(0, 0), 0.0f}};
        rbSolverData data;
        data.step.dt = kDt;
        data.step.inv_dt = 1.0f / kDt;
        data.step.dtRatio = 1.0f;
        data.step.warmStarting = true;
        data.positions = positions;
        data.velocities = velocities;

        // One pass in the island's order: set-up with warm start, one velocity iteration, one
        // position iteration.
        joint->InitVelocityConstraints(data);
        joint->SolveVelocityConstraints(data);
        joint->SolvePositionConstraints(data);
        for (int i = 0; i < 2; ++i) {
            // The streamed joint type names which definition produced a non-finite value.
            EXPECT_TRUE(positions[i].c.IsValid()) << "joint type " << def->type;
            EXPECT_TRUE(std::isfinite(positions[i].a)) << "joint type " << def->type;
            EXPECT_TRUE(velocities[i].v.IsValid()) << "joint type " << def->type;
            EXPECT_TRUE(std::isfinite(velocities[i].w)) << "joint type " << def->type;
        }
        EXPECT_TRUE(joint->GetReactionForce(60.0f).IsValid()) << "joint type " << def->type;
        EXPECT_TRUE(std::isfinite(joint->GetReactionTorque(60.0f))) << "joint type " << def->type;
        // Each joint goes back to the same allocator before the next kind is built.
        rbJoint::Destroy(joint, &allocator);
    }
}
