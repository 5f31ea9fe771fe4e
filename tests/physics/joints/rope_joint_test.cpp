/*
 * Tests the rope joint's one-sided maximum length. A ball falls freely while the rope is slack and
 * is stopped close to maxLength once it is taut, pulled only towards the anchor. A ball moving
 * towards the anchor keeps its speed. A zero maximum length with the ball on the anchor leaves its
 * state finite and its velocity unchanged.
 */
#include "physics/joints/rope_joint.h"

#include "tests/physics/joints/joint_world.h"

using RopeJointTest = JointWorld;

TEST_F(RopeJointTest, SlackRopeLetsFallAndTautRopeHolds) {
    rbBody* ball = Circle(rbVec2(1, 10), 0.1f);
    rbRopeJointDef jd;
    jd.bodyA = Ground();
    jd.bodyB = ball;
    jd.localAnchorA.Set(0, 10);
    jd.localAnchorB.Set(0, 0);
    jd.maxLength = 3.0f;
    rbJoint* joint = world->CreateJoint(&jd);

    // While slack the ball falls freely.
    Step(12);
    float t = 12.0f * kDt;
    // Free fall under g = 15 for 12 steps, t = 0.2 s: a drop of 0.5·15·0.04 = 0.3.
    EXPECT_NEAR(ball->GetPosition().y, 10.0f - 0.5f * 15.0f * t * t, 0.05f);
    // The ball starts 1 from the anchor, under the 3 allowed, so the slack rope applies nothing.
    EXPECT_EQ(joint->GetReactionForce(60.0f), rbVec2(0, 0));

    float longest = 0.0f;
    // Four more seconds: the largest distance reached must come within 0.05 of maxLength, neither
    // short nor stretched.
    for (int i = 0; i < 240; ++i) {
        Step();
        longest = rbMax(longest, rbDistance(ball->GetPosition(), rbVec2(0, 10)));
    }
    EXPECT_LT(longest, 3.0f + 0.05f);
    EXPECT_GT(longest, 3.0f - 0.05f);
    // Taut: the rope only pulls, towards the anchor.
    rbVec2 pull = joint->GetReactionForce(60.0f);
    // A negative dot product with the anchor-to-ball vector means the force points back towards
    // the anchor.
    EXPECT_LT(rbDot(pull, ball->GetPosition() - rbVec2(0, 10)), 0.0f);
}

TEST_F(RopeJointTest, RopeNeverPushes) {
    world->SetGravity(rbVec2(0, 0));
    rbBody* ball = Circle(rbVec2(0, 8), 0.1f);
    ball->SetLinearVelocity(rbVec2(0, 5));  // towards the anchor
    rbRopeJointDef jd;
    jd.bodyA = Ground();
    jd.bodyB = ball;
    jd.localAnchorA.Set(0, 10);
    jd.localAnchorB.Set(0, 0);
    jd.maxLength = 2.0f;
    world->CreateJoint(&jd);
    Step(10);
    // The ball starts exactly 2, the full length, from the anchor and moves closer, so the rope
    // must leave its speed of 5 alone.
    EXPECT_NEAR(ball->GetLinearVelocity().y, 5.0f, 1e-5f);
}

TEST_F(RopeJointTest, CoincidentAnchorsLeaveVelocitiesAlone) {
    world->SetGravity(rbVec2(0, 0));
    rbBody* ball = Circle(rbVec2(0, 10), 0.1f);
    ball->SetLinearVelocity(rbVec2(0.1f, 0));
    rbRopeJointDef jd;
    jd.bodyA = Ground();
    jd.bodyB = ball;
    jd.localAnchorA.Set(0, 10);
    jd.localAnchorB.Set(0, 0);
    // With zero length and the ball on the anchor there is no direction between the anchors; one
    // step must keep the position finite and the velocity as set.
    jd.maxLength = 0.0f;
    world->CreateJoint(&jd);
    Step(1);
    EXPECT_TRUE(ball->GetPosition().IsValid());
    EXPECT_EQ(ball->GetLinearVelocity(), rbVec2(0.1f, 0));
}
