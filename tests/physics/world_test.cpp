#include "physics/world.h"

#include <gtest/gtest.h>

#include <vector>

#include "physics/joints/joint.h"
#include "tests/physics/scene.h"

namespace {

TEST(WorldTest, CreationAndDestructionAreRefusedInsideCallbacks) {
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.49f), 0.5f, 0.5f);
    rbBody* created = box;
    rbJoint* joint = reinterpret_cast<rbJoint*>(1);
    listener.onBegin = [&](rbContact*) {
        EXPECT_TRUE(scene.world->IsLocked());
        rbBodyDef def;
        created = scene.world->CreateBody(&def);
        rbJointDef jointDef;
        jointDef.type = e_distanceJoint;
        jointDef.bodyA = box;
        jointDef.bodyB = box;
        joint = scene.world->CreateJoint(&jointDef);
        scene.world->DestroyBody(box);
    };
    scene.Step();
    ASSERT_EQ(listener.begins, 1);
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(joint, nullptr);
    EXPECT_EQ(scene.world->GetBodyCount(), 2);
    EXPECT_FALSE(scene.world->IsLocked());

    // The listener can be replaced at any time, even to none.
    scene.world->SetContactListener(nullptr);
    scene.Step(3);
}

TEST(WorldTest, BodyListIsNewestFirstAndSurvivesRemovalAnywhere) {
    Scene scene;
    std::vector<rbBody*> bodies;
    for (int i = 0; i < 4; ++i) {
        bodies.push_back(scene.AddCircle(rb_dynamicBody, rbVec2(2.0f * i, 0.0f), 0.5f));
    }
    EXPECT_EQ(scene.world->GetBodyList(), bodies[3]);
    scene.world->DestroyBody(bodies[3]);
    scene.world->DestroyBody(bodies[1]);
    std::vector<rbBody*> left;
    for (rbBody* b = scene.world->GetBodyList(); b; b = b->GetNext()) {
        left.push_back(b);
    }
    EXPECT_EQ(left, (std::vector<rbBody*>{bodies[2], bodies[0]}));
    EXPECT_EQ(scene.world->GetBodyCount(), 2);
}

TEST(WorldTest, DestroyingATouchingBodyReportsTheEndFirst) {
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    rbBody* ground = scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.49f), 0.5f, 0.5f);
    scene.Step();
    ASSERT_EQ(listener.begins, 1);
    scene.world->DestroyBody(box);
    EXPECT_EQ(listener.ends, 1);
    EXPECT_EQ(scene.world->GetContactCount(), 0);
    EXPECT_EQ(ground->GetContactList(), nullptr);
    scene.Step();
}

TEST(WorldTest, ForcesActForExactlyOneStep) {
    Scene scene(rbVec2(0.0f, 0.0f));
    rbBody* body = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f);
    body->ApplyForceToCenter(rbVec2(60.0f * body->GetMass(), 0.0f));
    body->ApplyTorque(1.0f);
    scene.Step();
    EXPECT_NEAR(body->GetLinearVelocity().x, 1.0f, 1e-5f);
    EXPECT_EQ(body->m_force, rbVec2(0.0f, 0.0f));
    EXPECT_EQ(body->m_torque, 0.0f);
    float spin = body->GetAngularVelocity();
    EXPECT_GT(spin, 0.0f);
    scene.Step(3);
    EXPECT_NEAR(body->GetLinearVelocity().x, 1.0f, 1e-5f);
    EXPECT_EQ(body->GetAngularVelocity(), spin);
}

TEST(WorldTest, ZeroStepUpdatesContactsButMovesNothing) {
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.49f), 0.5f, 0.5f);
    box->SetLinearVelocity(rbVec2(1.0f, 0.0f));
    scene.world->Step(0.0f, 8, 3);
    EXPECT_EQ(listener.begins, 1);
    EXPECT_EQ(listener.preSolves, 1);
    EXPECT_EQ(listener.postSolves, 0);
    EXPECT_EQ(box->GetPosition(), rbVec2(0.0f, 0.49f));
    EXPECT_EQ(box->GetLinearVelocity(), rbVec2(1.0f, 0.0f));
    EXPECT_EQ(scene.world->m_inv_dt0, 0.0f);
    scene.Step();
    EXPECT_FLOAT_EQ(scene.world->m_inv_dt0, 60.0f);
    scene.world->Step(0.0f, 8, 3);
    EXPECT_FLOAT_EQ(scene.world->m_inv_dt0, 60.0f);
}

TEST(WorldTest, GravityIsReadAndWrittenDirectly) {
    Scene scene;
    rbBody* body = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f);
    scene.world->m_gravity = rbVec2(6.0f, 0.0f);
    scene.Step();
    EXPECT_NEAR(body->GetLinearVelocity().x, 0.1f, 1e-6f);
    EXPECT_EQ(body->GetLinearVelocity().y, 0.0f);
}

struct ClosestHit : rbRayCastCallback {
    float ReportFixture(rbFixture* f, const rbVec2& p, const rbVec2& n, float fraction) override {
        fixture = f;
        point = p;
        normal = n;
        ++reports;
        return answer < 0.0f ? fraction : answer;
    }
    float answer = -1.0f;  // below 0: clip to each hit
    rbFixture* fixture = nullptr;
    rbVec2 point, normal;
    int reports = 0;
};

TEST(WorldTest, RayCastClipsToTheClosestHitOrStops) {
    Scene scene;
    std::vector<rbBody*> boxes;
    for (int i = 0; i < 5; ++i) {
        boxes.push_back(scene.AddBox(rb_staticBody, rbVec2(2.0f + 3.0f * i, 0.0f), 0.5f, 0.5f));
    }
    ClosestHit closest;
    scene.world->RayCast(&closest, rbVec2(0.0f, 0.0f), rbVec2(20.0f, 0.0f));
    ASSERT_NE(closest.fixture, nullptr);
    EXPECT_EQ(closest.fixture->GetBody(), boxes[0]);
    EXPECT_NEAR(closest.point.x, 1.5f, 1e-5f);  // polygon rays ignore the skin
    EXPECT_NEAR(closest.normal.x, -1.0f, 1e-6f);

    ClosestHit first;
    first.answer = 0.0f;
    scene.world->RayCast(&first, rbVec2(0.0f, 0.0f), rbVec2(20.0f, 0.0f));
    EXPECT_EQ(first.reports, 1);

    ClosestHit all;
    all.answer = 1.0f;
    scene.world->RayCast(&all, rbVec2(0.0f, 0.0f), rbVec2(20.0f, 0.0f));
    EXPECT_EQ(all.reports, 5);

    ClosestHit miss;
    scene.world->RayCast(&miss, rbVec2(0.0f, 3.0f), rbVec2(20.0f, 3.0f));
    EXPECT_EQ(miss.reports, 0);
}

struct Collect : rbQueryCallback {
    bool ReportFixture(rbFixture* fixture) override {
        found.push_back(fixture);
        return static_cast<int>(found.size()) < limit;
    }
    int limit = 100;
    std::vector<rbFixture*> found;
};

TEST(WorldTest, QueryReportsOverlappingFixturesUntilTold) {
    Scene scene;
    for (int i = 0; i < 5; ++i) {
        scene.AddBox(rb_staticBody, rbVec2(2.0f * i, 0.0f), 0.5f, 0.5f);
    }
    rbAABB box;
    box.lowerBound = rbVec2(-1.0f, -1.0f);
    box.upperBound = rbVec2(4.0f, 1.0f);
    Collect all;
    scene.world->QueryAABB(&all, box);
    EXPECT_EQ(all.found.size(), 3u);

    Collect one;
    one.limit = 1;
    scene.world->QueryAABB(&one, box);
    EXPECT_EQ(one.found.size(), 1u);
}

TEST(WorldTest, CreateJointRefusesBadDefinitionsAndLinksNothing) {
    Scene scene;
    rbBody* a = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f, 0.5f);
    rbBody* b = scene.AddBox(rb_dynamicBody, rbVec2(2.0f, 0.0f), 0.5f, 0.5f);
    struct Case {
        rbJointType type;
        rbBody* bodyA;
        rbBody* bodyB;
    };
    const Case cases[] = {
        {e_unknownJoint, a, b},
        {static_cast<rbJointType>(12), a, b},
        {e_revoluteJoint, nullptr, b},
        {e_revoluteJoint, a, nullptr},
    };
    for (const Case& c : cases) {
        rbJointDef def;
        def.type = c.type;
        def.bodyA = c.bodyA;
        def.bodyB = c.bodyB;
        EXPECT_EQ(scene.world->CreateJoint(&def), nullptr);
    }
    EXPECT_EQ(scene.world->GetJointList(), nullptr);
    EXPECT_EQ(scene.world->GetJointCount(), 0);
    EXPECT_EQ(a->GetJointList(), nullptr);
    EXPECT_EQ(b->GetJointList(), nullptr);
    scene.Step();
}

TEST(WorldTest, StaticAndSleepingBodiesAreNeverSeeds) {
    Scene scene;
    rbBody* ground = scene.AddBox(rb_staticBody, rbVec2(0.0f, 10.0f), 1.0f, 1.0f);
    rbBody* sleeper = scene.AddCircle(rb_dynamicBody, rbVec2(5.0f, 10.0f), 0.5f);
    sleeper->SetAwake(false);
    scene.Step(10);
    EXPECT_EQ(ground->GetPosition(), rbVec2(0.0f, 10.0f));
    EXPECT_EQ(sleeper->GetPosition(), rbVec2(5.0f, 10.0f));
}

}  // namespace
