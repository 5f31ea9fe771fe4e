/*
 * Tests contact creation, material mixing, filtering and listener callbacks on worlds built with
 * the Scene helper. Most tests step a scene, then read the world's contact list or count, or the
 * calls a RecordingListener recorded. One test creates and destroys contacts directly with a block
 * allocator to check which fixture a circle–polygon pair puts first.
 */
#include "physics/contact.h"

#include <gtest/gtest.h>

#include "physics/polygon_and_circle_contact.h"
#include "tests/physics/scene.h"

namespace {

TEST(ContactTest, MixesFrictionAndRestitutionOfTheTwoFixtures) {
    Scene scene;
    scene.AddBox(rb_staticBody, rbVec2(0.0f, 0.0f), 2.0f, 0.5f, 0.0f, 0.4f, 0.2f);
    // The box bottom at 0.4 sits 0.1 inside the slab top at 0.5, so one step creates the contact.
    scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.9f), 0.5f, 0.5f, 1.0f, 0.9f, 0.8f);
    scene.Step();
    rbContact* contact = scene.world->GetContactList();
    ASSERT_NE(contact, nullptr);
    // 0.6 equals the square root of 0.4 · 0.9, and 0.8 is the larger of the two restitutions 0.2
    // and 0.8.
    EXPECT_NEAR(contact->GetFriction(), 0.6f, 1e-6f);
    EXPECT_EQ(contact->GetRestitution(), 0.8f);
}

TEST(ContactTest, CirclePolygonPairPutsThePolygonFirstInEitherOrder) {
    Scene scene;
    rbBody* body1 = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f);
    rbBody* body2 = scene.AddBox(rb_dynamicBody, rbVec2(0.8f, 0.0f), 0.5f, 0.5f);
    rbFixture* circle = body1->GetFixtureList();
    rbFixture* box = body2->GetFixtureList();
    rbBlockAllocator allocator;
    for (bool circleFirst : {true, false}) {
        // Create is called with the circle first and with the box first. Both must give the
        // polygon-and-circle type with the box as fixture A, so the pair is reordered when the
        // circle comes first.
        rbContact* contact = circleFirst ? rbContact::Create(circle, 0, box, 0, &allocator)
                                         : rbContact::Create(box, 0, circle, 0, &allocator);
        ASSERT_NE(contact, nullptr);
        EXPECT_NE(dynamic_cast<rbPolygonAndCircleContact*>(contact), nullptr);
        EXPECT_EQ(contact->GetFixtureA(), box);
        EXPECT_EQ(contact->GetFixtureB(), circle);
        // Destroyed with the same allocator that created it.
        rbContact::Destroy(contact, &allocator);
    }
}

TEST(ContactTest, EdgePairsGetNoContact) {
    Scene scene;
    // The two edges cross at the origin, yet no contact is expected, because edge–edge pairs get
    // none.
    scene.AddEdge(rbVec2(-1.0f, 0.0f), rbVec2(1.0f, 0.0f));
    rbBody* body = scene.AddBody(rb_dynamicBody, rbVec2(0.0f, 0.0f));
    rbEdgeShape edge;
    edge.Set(rbVec2(0.0f, -1.0f), rbVec2(0.0f, 1.0f));
    Scene::Attach(body, edge, 1.0f);
    scene.Step();
    EXPECT_EQ(scene.world->GetContactCount(), 0);
}

TEST(ContactTest, FiltersByGroupThenByCategoryAndMask) {
    struct Case {
        int16_t group;
        uint16_t categoryA, maskA, categoryB, maskB;
        bool collide;
    };
    const Case cases[] = {
        {3, 0x0001, 0x0002, 0x0004, 0x0008, true},    // same positive group always collides
        {-3, 0x0001, 0xFFFF, 0x0001, 0xFFFF, false},  // same negative group never does
        {0, 0x0001, 0x0002, 0x0002, 0x0001, true},    // group 0: both masks accept
        {0, 0x0001, 0x0002, 0x0002, 0x0004, false},   // group 0: one mask refuses
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // A fresh scene per case, so a contact from the previous case cannot carry over.
        Scene scene;
        rbBody* a = scene.AddBox(rb_staticBody, rbVec2(0.0f, 0.0f), 2.0f, 0.5f);
        rbBody* b = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.9f), 0.5f, 0.5f);
        rbFilter filterA;
        filterA.groupIndex = c.group;
        filterA.categoryBits = c.categoryA;
        filterA.maskBits = c.maskA;
        // Copying filterA gives both fixtures the same group; only category and mask differ.
        rbFilter filterB = filterA;
        filterB.categoryBits = c.categoryB;
        filterB.maskBits = c.maskB;
        a->GetFixtureList()->SetFilterData(filterA);
        b->GetFixtureList()->SetFilterData(filterB);
        scene.Step();
        EXPECT_EQ(scene.world->GetContactCount(), c.collide ? 1 : 0);
    }
}

TEST(ContactTest, RefilterDestroysAContactTheNewMaskRefuses) {
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    scene.AddBox(rb_staticBody, rbVec2(0.0f, 0.0f), 2.0f, 0.5f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.99f), 0.5f, 0.5f);
    scene.Step();
    ASSERT_EQ(listener.begins, 1);

    rbFilter filter;
    // With this mask the box refuses the ground, so the next step must end the contact and report
    // one end.
    filter.maskBits = 0x0002;
    box->GetFixtureList()->SetFilterData(filter);
    scene.Step();
    EXPECT_EQ(listener.ends, 1);
    EXPECT_EQ(scene.world->GetContactCount(), 0);
    // Five more steps check that the broad phase does not pair the refused fixtures again.
    scene.Step(5);
    EXPECT_EQ(scene.world->GetContactCount(), 0) << "not found again while refused";

    // Once the mask accepts again, one step is enough for the pair to be found.
    filter.maskBits = 0xFFFF;
    box->GetFixtureList()->SetFilterData(filter);
    scene.Step();
    EXPECT_EQ(scene.world->GetContactCount(), 1) << "the touched proxies pair up again";
}

TEST(ContactTest, FixturesOfOneBodyNeverCollide) {
    Scene scene;
    rbBody* body = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f, 0.5f);
    // The circle overlaps the box on the same body, yet three steps give no contact.
    Scene::Attach(body, MakeCircle(0.5f, rbVec2(0.3f, 0.0f)), 1.0f);
    scene.Step(3);
    EXPECT_EQ(scene.world->GetContactCount(), 0);
}

TEST(ContactTest, ContactDisabledInPreSolveIsEnabledAgainAndAskedAgain) {
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.495f), 0.5f, 0.5f);
    // Each contact is disabled in pre-solve. Checking IsEnabled first shows it comes back enabled,
    // and three pre-solves over three steps show it is asked again each step.
    listener.onPreSolve = [&](rbContact* contact) {
        EXPECT_TRUE(contact->IsEnabled());
        contact->SetEnabled(false);
    };
    scene.Step(3);
    EXPECT_EQ(listener.preSolves, 3);
    EXPECT_EQ(listener.postSolves, 0) << "disabled contacts are not solved";
    // Free fall as if the ground were not there: (0.25 + 0.5 + 0.75) / 60.
    EXPECT_NEAR(box->GetPosition().y, 0.495f - 0.025f, 1e-5f) << "falls through, like a one-way platform";
}

TEST(ContactTest, SensorsReportBeginAndEndButNeverPreSolveOrPoints) {
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    rbBody* zone = scene.AddBody(rb_staticBody, rbVec2(0.0f, 0.0f));
    // The last argument makes the zone's fixture a sensor.
    Scene::Attach(zone, MakeBox(1.0f, 1.0f), 0.0f, 0.2f, 0.0f, true);
    rbBody* ball = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 2.0f), 0.25f);
    // Sensor contacts must begin with an empty manifold.
    listener.onBegin = [&](rbContact* contact) { EXPECT_EQ(contact->GetManifold()->pointCount, 0); };

    // In 90 steps the ball falls from y 2 through the zone and out below it, giving one begin and
    // one end.
    scene.Step(90);
    EXPECT_EQ(listener.begins, 1);
    EXPECT_EQ(listener.ends, 1);
    EXPECT_EQ(listener.preSolves, 0);
    EXPECT_LT(ball->GetPosition().y, -2.0f) << "a sensor never stops a body";
}

TEST(ContactTest, UpdateKeepsImpulsesOfPointsWithMatchingIds) {
    Scene scene;
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
    scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.5f), 0.5f, 0.5f);
    scene.Step(3);
    rbContact* contact = scene.world->GetContactList();
    ASSERT_NE(contact, nullptr);
    rbManifold* manifold = contact->GetManifold();
    ASSERT_EQ(manifold->pointCount, 2);

    // Impulses are written by hand, then Update runs with no listener. The bodies have not moved,
    // so the ids still match and the impulses must carry over unchanged.
    manifold->points[0].normalImpulse = 1.5f;
    manifold->points[0].tangentImpulse = -0.5f;
    manifold->points[1].normalImpulse = 2.5f;
    uint32_t id0 = manifold->points[0].id.key;
    contact->Update(nullptr);
    ASSERT_EQ(manifold->pointCount, 2);
    EXPECT_EQ(manifold->points[0].id.key, id0);
    EXPECT_EQ(manifold->points[0].normalImpulse, 1.5f);
    EXPECT_EQ(manifold->points[0].tangentImpulse, -0.5f);
    EXPECT_EQ(manifold->points[1].normalImpulse, 2.5f);
}

TEST(ContactTest, FrictionSetByTheGameOutlastsTheUpdate) {
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 50.0f, 0.5f, 0.0f, 1.0f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.5f), 0.5f, 0.5f, 1.0f, 1.0f);
    // Friction is set to zero once, at begin. The box keeping 3 m/s over 60 steps shows later
    // updates do not mix friction again.
    listener.onBegin = [](rbContact* contact) { contact->SetFriction(0.0f); };
    box->SetLinearVelocity(rbVec2(3.0f, 0.0f));
    scene.Step(60);
    EXPECT_NEAR(box->GetLinearVelocity().x, 3.0f, 1e-3f);

    // ResetFriction restores the mixed value of 1 · 1, and the box then stops within 60 steps.
    scene.world->GetContactList()->ResetFriction();
    scene.Step(60);
    EXPECT_NEAR(box->GetLinearVelocity().x, 0.0f, 1e-3f);
}

}  // namespace
