/*
 * Tests the weld joint. Two boxes are welded end to end and hinged to the ground, and they must
 * swing as one, their anchors and relative angle held within 0.02 at every step. A rigid weld to
 * the ground holds a box that cannot rotate, its reaction force carrying the box's weight. A soft
 * weld with an angular spring keeps its point but lets a beam sag.
 */
#include "physics/joints/weld_joint.h"

#include "physics/joints/revolute_joint.h"
#include "tests/physics/joints/joint_world.h"

using WeldJointTest = JointWorld;

TEST_F(WeldJointTest, WeldedPairSwingsAsOneBody) {
    rbBody* a = Box(rbVec2(1, 10), 1.0f, 0.1f);
    rbBody* b = Box(rbVec2(3, 10), 1.0f, 0.1f);
    rbRevoluteJointDef hinge;
    hinge.Initialize(Ground(), a, rbVec2(0, 10));
    world->CreateJoint(&hinge);
    rbWeldJointDef jd;
    // The weld is at (2, 10), where box a (spanning x 0 to 2) meets box b (spanning 2 to 4).
    jd.Initialize(a, b, rbVec2(2, 10));
    rbJoint* weld = world->CreateJoint(&jd);

    for (int i = 0; i < 120; ++i) {
        Step();
        EXPECT_LT(rbDistance(weld->GetAnchorA(), weld->GetAnchorB()), 0.02f);
        EXPECT_NEAR(b->GetAngle() - a->GetAngle(), 0.0f, 0.02f);
    }
    // The pair must fall more than 1 below the hinge height, so a weld that simply froze them
    // would fail.
    EXPECT_LT(b->GetPosition().y, 9.0f);  // it did swing
}

TEST_F(WeldJointTest, RigidWeldHoldsBodiesThatCannotRotate) {
    // Neither body has rotational inertia, so the angle row is empty; the point must hold.
    rbBody* box = Box(rbVec2(2, 10), 0.5f, 0.5f);
    box->SetFixedRotation(true);
    rbWeldJointDef jd;
    jd.Initialize(Ground(), box, rbVec2(1.5f, 10));
    rbJoint* weld = world->CreateJoint(&jd);

    // Two seconds of gravity must leave the box where it started, to within 1e-3.
    Step(120);
    EXPECT_NEAR(box->GetPosition().x, 2.0f, 1e-3f);
    EXPECT_NEAR(box->GetPosition().y, 10.0f, 1e-3f);
    // The upward reaction equals the 1×1 box's weight under g = 15.
    EXPECT_NEAR(weld->GetReactionForce(1.0f / kDt).y, 15.0f, 0.05f);
}

TEST_F(WeldJointTest, SoftWeldBendsButKeepsThePoint) {
    rbBody* beam = Box(rbVec2(1, 10), 1.0f, 0.1f);
    rbWeldJointDef jd;
    jd.Initialize(Ground(), beam, rbVec2(0, 10));
    jd.frequencyHz = 2.0f;
    jd.dampingRatio = 0.7f;
    rbJoint* weld = world->CreateJoint(&jd);

    Step(180);
    // The spring softens only the angle; the anchor points must still meet within 0.01.
    EXPECT_LT(rbDistance(weld->GetAnchorA(), weld->GetAnchorB()), 0.01f);
    // The angular spring sags under the beam's weight instead of holding it level.
    EXPECT_LT(beam->GetAngle(), -0.05f);
    EXPECT_GT(beam->GetAngle(), -1.5f);
}
