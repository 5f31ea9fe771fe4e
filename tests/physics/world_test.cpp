/*
 * These tests cover the rules rbWorld keeps around its bodies, joints and contacts. Creation and
 * destruction are refused while Step or DestroyBody holds the world locked, and non-finite bodies
 * and bad joint definitions are rejected and reported by misuse kind. Other tests check list order
 * and unlinking, forces that last one step, zero-length steps, ray casts and AABB queries whose
 * callbacks clip or stop, and contacts found again after a joint goes or when a body creeps inside
 * its fat box. The last group fires a fast ball at a plank to check which pairs continuous
 * collision handles. Each test builds its own Scene; where a MisuseRecorder is created first, it
 * collects the reports that are then read back by kind.
 */
#include "physics/world.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "physics/joints/joint.h"
#include "physics/joints/revolute_joint.h"
#include "tests/physics/scene.h"

namespace {

TEST(WorldTest, CreationAndDestructionAreRefusedInsideCallbacks) {
    MisuseRecorder misuse;
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    rbBody* ground = scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.49f), 0.5f, 0.5f);
    rbBody* anchor = scene.AddBody(rb_staticBody, rbVec2(3.0f, 3.0f));
    rbRevoluteJointDef hingeDef;
    hingeDef.Initialize(anchor, box, rbVec2(3.0f, 3.0f));
    rbJoint* hinge = scene.world->CreateJoint(&hingeDef);
    // Both start as non-null values, so the later null checks prove that the refused calls
    // returned null rather than never running.
    rbBody* created = box;
    rbJoint* joint = reinterpret_cast<rbJoint*>(1);
    // The box at y = 0.49 already overlaps the ground's top at 0, so this handler runs during the
    // first Step while the world is locked.
    listener.onBegin = [&](rbContact*) {
        EXPECT_TRUE(scene.world->IsLocked());
        rbBodyDef def;
        created = scene.world->CreateBody(&def);
        rbJointDef jointDef;
        jointDef.type = e_distanceJoint;
        jointDef.bodyA = box;
        jointDef.bodyB = ground;
        joint = scene.world->CreateJoint(&jointDef);
        scene.world->DestroyJoint(hinge);
        scene.world->DestroyBody(box);
        // The same mistakes again are not reported again.
        scene.world->CreateBody(&def);
        scene.world->DestroyBody(box);
    };
    scene.Step();
    ASSERT_EQ(listener.begins, 1);
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(joint, nullptr);
    // Ground, box and anchor all survive, and so does the hinge, because every change attempted
    // inside the callback was refused.
    EXPECT_EQ(scene.world->GetBodyCount(), 3);
    EXPECT_EQ(scene.world->GetJointCount(), 1);
    EXPECT_FALSE(scene.world->IsLocked());
    // Exactly four reports arrive, one per kind of call and in call order. The repeated CreateBody
    // and DestroyBody attempts added none.
    ASSERT_EQ(misuse.Count(rb_lockedWorldMisuse), 4);
    const char* calls[] = {"rbWorld::CreateBody", "rbWorld::CreateJoint", "rbWorld::DestroyJoint",
                           "rbWorld::DestroyBody"};
    for (int i = 0; i < 4; ++i) {
        const std::string& message = misuse.reports[i].message;
        EXPECT_NE(message.find(calls[i]), std::string::npos) << message;
        EXPECT_NE(message.find("after Step returns"), std::string::npos) << message;
    }
    // Refused creation reports that it returns null, and refused destruction reports that it is
    // ignored.
    EXPECT_NE(misuse.reports[0].message.find("returns null"), std::string::npos);
    EXPECT_NE(misuse.reports[3].message.find("ignored"), std::string::npos);

    // The listener can be replaced at any time, even to none.
    scene.world->SetContactListener(nullptr);
    scene.Step(3);
}

// Without a handler of its own, a program hears of the mistake on standard error, and a debug
// build stops there, at the caller's mistake rather than at its consequences.
TEST(WorldTest, ByDefaultALockedWorldCallIsLoggedAndStopsADebugBuild) {
    auto createFromBeginContact = [] {
        Scene scene;
        RecordingListener listener;
        scene.world->SetContactListener(&listener);
        scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
        scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.49f), 0.5f, 0.5f);
        listener.onBegin = [&](rbContact*) {
            rbBodyDef def;
            scene.world->CreateBody(&def);
        };
        scene.Step();
    };
#ifdef NDEBUG
    testing::internal::CaptureStderr();
    createFromBeginContact();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("rbWorld::CreateBody called while the world is locked"), std::string::npos) << err;
#else
    EXPECT_DEATH(createFromBeginContact(), "rbWorld::CreateBody called while the world is locked");
#endif
}

TEST(WorldTest, ABodyWithAPositionAngleOrVelocityThatIsNotFiniteIsNotCreated) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    MisuseRecorder misuse;
    Scene scene;
    // Each definition has exactly one non-finite field: position, angle, linear velocity or
    // angular velocity.
    for (int i = 0; i < 4; ++i) {
        rbBodyDef def;
        def.type = rb_dynamicBody;
        if (i == 0) def.position = rbVec2(nan, 1.0f);
        if (i == 1) def.angle = -inf;
        if (i == 2) def.linearVelocity = rbVec2(0.0f, inf);
        if (i == 3) def.angularVelocity = nan;
        EXPECT_EQ(scene.world->CreateBody(&def), nullptr) << i;
    }
    EXPECT_EQ(scene.world->GetBodyCount(), 0);
    // All four were refused, yet only one report was recorded, so a repeated misuse of the same
    // kind is reported once.
    ASSERT_EQ(misuse.Count(rb_nonFiniteMisuse), 1);
    EXPECT_NE(misuse.reports[0].message.find("rbWorld::CreateBody"), std::string::npos);
}

// DestroyBody reports EndContact for the body's touching contacts. A listener that destroys the
// body it hears about (again, from inside the destruction) must neither recurse nor free the
// body twice: the world is locked meanwhile, so the call is refused and reported.
TEST(WorldTest, DestroyingABodyFromTheEndContactItsDestructionReportsIsRefused) {
    MisuseRecorder misuse;
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    rbBody* ground = scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.49f), 0.5f, 0.5f);
    rbBody* other = scene.AddBox(rb_dynamicBody, rbVec2(2.0f, 0.49f), 0.5f, 0.5f);
    // The first step makes both boxes touch the ground, giving two begins.
    scene.Step();
    ASSERT_EQ(listener.begins, 2);
    // While box is being destroyed, this tries to destroy both bodies of the ending contact and
    // also other. None of these calls may take effect.
    listener.onEnd = [&](rbContact* contact) {
        EXPECT_TRUE(scene.world->IsLocked());
        scene.world->DestroyBody(contact->GetFixtureA()->GetBody());
        scene.world->DestroyBody(contact->GetFixtureB()->GetBody());
        scene.world->DestroyBody(other);
    };
    scene.world->DestroyBody(box);
    EXPECT_FALSE(scene.world->IsLocked());
    EXPECT_EQ(listener.ends, 1);
    // Ground and other remain, and only one misuse report was recorded for the three refused
    // calls.
    EXPECT_EQ(scene.world->GetBodyCount(), 2);
    EXPECT_EQ(misuse.Count(rb_lockedWorldMisuse), 1);
    // SetType drops the body's contacts the same way, locked too.
    other->SetType(rb_kinematicBody);
    EXPECT_EQ(listener.ends, 2);
    EXPECT_EQ(scene.world->GetBodyCount(), 2);
    EXPECT_EQ(ground->GetContactList(), nullptr);
    // The handler is cleared so the final DestroyBody runs without it.
    listener.onEnd = nullptr;
    scene.world->DestroyBody(other);
    EXPECT_EQ(scene.world->GetBodyCount(), 1);
    scene.Step();
}

// The island search keeps its stack of body pointers in the step's scratch buffer right after the
// island's 12-byte velocity records; with an odd body count and the positions spilled to the heap,
// a 4-byte aligned allocator put that stack off an 8-byte boundary (the sanitizer stops on it).
TEST(WorldTest, AnOddNumberOfBodiesKeepsTheScratchArraysAligned) {
    Scene scene;
    // The bodies have no fixtures and are laid out in a grid 60 wide.
    for (int i = 0; i < 3401; ++i) {
        scene.AddBody(rb_dynamicBody, rbVec2(float(i % 60), float(i / 60)));
    }
    scene.Step(2);
    // Zero entries means every scratch allocation made during the steps was released.
    EXPECT_EQ(scene.world->m_stackAllocator.GetEntryCount(), 0);
    // The head of the list is the newest body, number 3400, at y = 56. A value below 56 shows it
    // fell under gravity, so the step did integrate it.
    EXPECT_LT(scene.world->GetBodyList()->GetPosition().y, 56.0f);
}

TEST(WorldTest, BodyListIsNewestFirstAndSurvivesRemovalAnywhere) {
    Scene scene;
    std::vector<rbBody*> bodies;
    for (int i = 0; i < 4; ++i) {
        bodies.push_back(scene.AddCircle(rb_dynamicBody, rbVec2(2.0f * i, 0.0f), 0.5f));
    }
    EXPECT_EQ(scene.world->GetBodyList(), bodies[3]);
    // This removes the head of the list and one body from the middle, leaving the two others
    // linked newest first.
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
    // The end is reported at once inside DestroyBody, not at the next step, and the ground's
    // contact list is already empty.
    EXPECT_EQ(listener.ends, 1);
    EXPECT_EQ(scene.world->GetContactCount(), 0);
    EXPECT_EQ(ground->GetContactList(), nullptr);
    scene.Step();
}

TEST(WorldTest, ForcesActForExactlyOneStep) {
    Scene scene(rbVec2(0.0f, 0.0f));
    rbBody* body = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f);
    // One step changes the velocity by (F/m)·h = 60·(1/60) = 1 m/s.
    body->ApplyForceToCenter(rbVec2(60.0f * body->GetMass(), 0.0f));
    body->ApplyTorque(1.0f);
    scene.Step();
    EXPECT_NEAR(body->GetLinearVelocity().x, 1.0f, 1e-5f);
    // After the step, the accumulated force and torque are zero.
    EXPECT_EQ(body->m_force, rbVec2(0.0f, 0.0f));
    EXPECT_EQ(body->m_torque, 0.0f);
    float spin = body->GetAngularVelocity();
    EXPECT_GT(spin, 0.0f);
    scene.Step(3);
    // With zero gravity and no damping, the velocities stay unchanged over the next three steps,
    // which shows the force was not applied again.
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
    // A zero time step finds the new contact, calling BeginContact and PreSolve, but skips
    // solving, so PostSolve is never called.
    scene.world->Step(0.0f, 8, 3);
    EXPECT_EQ(listener.begins, 1);
    EXPECT_EQ(listener.preSolves, 1);
    EXPECT_EQ(listener.postSolves, 0);
    EXPECT_EQ(box->GetPosition(), rbVec2(0.0f, 0.49f));
    EXPECT_EQ(box->GetLinearVelocity(), rbVec2(1.0f, 0.0f));
    // m_inv_dt0 stays 0 before any real step. After one it is 60, and a later zero step leaves it
    // at 60 instead of resetting it.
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
    // One step of 1/60 s under a gravity of 6 gives 6/60 = 0.1.
    EXPECT_NEAR(body->GetLinearVelocity().x, 0.1f, 1e-6f);
    EXPECT_EQ(body->GetLinearVelocity().y, 0.0f);
}

struct ClosestHit : rbRayCastCallback {
    float ReportFixture(rbFixture* f, const rbVec2& p, const rbVec2& n, float fraction) override {
        fixture = f;
        point = p;
        normal = n;
        ++reports;
        // The returned value decides how the cast continues: the hit's fraction clips the ray
        // there, 0 stops the cast, and 1 continues without clipping.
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
        // The boxes are centred at x = 2, 5, 8, 11 and 14 with half-size 0.5, all crossing the
        // ray's line y = 0.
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
    // Answering 0 ends the cast after the first reported fixture, whichever one that is.
    EXPECT_EQ(first.reports, 1);

    ClosestHit all;
    all.answer = 1.0f;
    scene.world->RayCast(&all, rbVec2(0.0f, 0.0f), rbVec2(20.0f, 0.0f));
    // Answering 1 never shortens the ray, so all five boxes are reported.
    EXPECT_EQ(all.reports, 5);

    ClosestHit miss;
    // At y = 3 the ray passes above every box, whose tops are at 0.5.
    scene.world->RayCast(&miss, rbVec2(0.0f, 3.0f), rbVec2(20.0f, 3.0f));
    EXPECT_EQ(miss.reports, 0);
}

struct Collect : rbQueryCallback {
    bool ReportFixture(rbFixture* fixture) override {
        found.push_back(fixture);
        // Returning false stops the query, which happens once limit fixtures have been collected.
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
    // The boxes span x = -0.5 to 8.5 in steps of 2. Only those centred at 0, 2 and 4 reach the
    // query box from -1 to 4.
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
    // The cases are an unknown type, an out-of-range type value of 12, and each of the two bodies
    // missing.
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
    // No refused definition left anything behind in the world's joint list or in either body's
    // joint list.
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
    // The static box ignores gravity. The sleeping circle touches nothing that could wake it, so
    // it never moves.
    scene.Step(10);
    EXPECT_EQ(ground->GetPosition(), rbVec2(0.0f, 10.0f));
    EXPECT_EQ(sleeper->GetPosition(), rbVec2(5.0f, 10.0f));
}

}  // namespace

namespace {

// A revolute joint at a world anchor point. With collideConnected false by default, the world
// stops the joined pair from colliding.
rbJoint* Pin(rbWorld* world, rbBody* a, rbBody* b, rbVec2 anchor, bool collideConnected = false) {
    rbRevoluteJointDef def;
    def.Initialize(a, b, anchor);
    def.collideConnected = collideConnected;
    return world->CreateJoint(&def);
}

TEST(WorldTest, JointsAreLinkedIntoBothBodiesAndGoWithEither) {
    Scene scene;
    rbBody* a = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f, 0.5f);
    rbBody* b = scene.AddBox(rb_dynamicBody, rbVec2(1.0f, 0.0f), 0.5f, 0.5f);
    rbBody* c = scene.AddBox(rb_dynamicBody, rbVec2(2.0f, 0.0f), 0.5f, 0.5f);
    a->SetAwake(false);
    b->SetAwake(false);
    // Each pin sits where the faces of neighbouring boxes meet.
    rbJoint* ab = Pin(scene.world.get(), a, b, rbVec2(0.5f, 0.0f));
    rbJoint* bc = Pin(scene.world.get(), b, c, rbVec2(1.5f, 0.0f));
    EXPECT_FALSE(a->IsAwake()) << "creating a joint wakes nobody";
    // The world's joint list is newest first, and so is each body's list of joint edges.
    EXPECT_EQ(scene.world->GetJointList(), bc);
    EXPECT_EQ(bc->GetNext(), ab);
    EXPECT_EQ(scene.world->GetJointCount(), 2);
    EXPECT_EQ(a->GetJointList()->joint, ab);
    EXPECT_EQ(a->GetJointList()->other, b);
    EXPECT_EQ(b->GetJointList()->joint, bc);
    EXPECT_EQ(b->GetJointList()->next->joint, ab);

    // Destroying b takes both of its joints with it, unlinks them from a and c, and wakes a.
    scene.world->DestroyBody(b);
    EXPECT_EQ(scene.world->GetJointCount(), 0);
    EXPECT_EQ(scene.world->GetJointList(), nullptr);
    EXPECT_EQ(a->GetJointList(), nullptr);
    EXPECT_EQ(c->GetJointList(), nullptr);
    EXPECT_TRUE(a->IsAwake()) << "losing a joint wakes the body";
    scene.Step();
}

TEST(WorldTest, PairHeldApartByAJointCollidesAgainOnceItIsDestroyed) {
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    rbBody* ground = scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.5f), 0.5f, 0.5f);
    box->SetSleepingAllowed(false);
    scene.Step(5);
    ASSERT_EQ(listener.begins, 1);

    rbJoint* pin = Pin(scene.world.get(), ground, box, rbVec2(0.0f, 0.5f));
    scene.Step();
    // Pinning the pair removes their existing contact at the next step and reports its end.
    EXPECT_EQ(listener.ends, 1) << "the pair stops colliding at the next step";
    EXPECT_EQ(scene.world->GetContactCount(), 0);
    scene.Step(30);
    EXPECT_EQ(scene.world->GetContactCount(), 0);

    // The box sits still inside its fat box, so only a fresh pair search finds the ground again.
    scene.world->DestroyJoint(pin);
    EXPECT_EQ(scene.world->GetJointCount(), 0);
    scene.Step();
    EXPECT_EQ(listener.begins, 2);
    EXPECT_EQ(scene.world->GetContactCount(), 1);
    scene.Step(60);
    // Under gravity, the box would sink through the ground unless the contact found again after
    // DestroyJoint holds it up.
    EXPECT_GT(box->GetPosition().y, 0.45f) << "rests on the ground instead of sinking through it";
}

// A box creeps at 0.6 m/s (a hundredth of a metre per step), too slowly to leave its fat box,
// at a ground whose fat box its own already overlaps: the pair is never searched again, yet the
// box must meet the ground, part from it and meet it again.
TEST(WorldTest, PairInsideItsFatBoxesMeetsPartsAndMeetsAgain) {
    Scene scene(rbVec2(0.0f, 0.0f));
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.56f), 0.5f, 0.5f);
    box->SetLinearVelocity(rbVec2(0.0f, -0.6f));

    // One step down moves the box 0.01 to y = 0.55, which is still not enough for its box to
    // overlap the ground's.
    scene.Step();
    EXPECT_EQ(scene.world->GetContactCount(), 0) << "no contact while the shapes' boxes are apart";
    scene.Step(20);
    EXPECT_EQ(listener.begins, 1);
    EXPECT_EQ(scene.world->GetContactCount(), 1);
    // Both skins (0.01 each) less the allowed overlap (0.005) above the ground's top.
    EXPECT_NEAR(box->GetPosition().y, 0.515f, 0.002f) << "stopped on the ground";
    EXPECT_NEAR(box->GetLinearVelocity().y, 0.0f, 1e-3f);

    box->SetLinearVelocity(rbVec2(0.0f, 0.6f));
    // Five steps up at 0.01 per step lift the box to about 0.565. That ends the contact, even
    // though the pair is never searched again.
    scene.Step(5);
    EXPECT_EQ(listener.ends, 1);
    EXPECT_EQ(scene.world->GetContactCount(), 0);

    box->SetLinearVelocity(rbVec2(0.0f, -0.6f));
    scene.Step(20);
    EXPECT_EQ(listener.begins, 2);
    EXPECT_NEAR(box->GetPosition().y, 0.515f, 0.002f);
}

TEST(WorldTest, JointThatLetsItsBodiesCollideKeepsTheirContact) {
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    rbBody* ground = scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.5f), 0.5f, 0.5f);
    scene.Step();
    rbJoint* pin = Pin(scene.world.get(), ground, box, rbVec2(0.0f, 0.5f), true);
    scene.Step(5);
    EXPECT_EQ(listener.ends, 0);
    scene.world->DestroyJoint(pin);
    scene.Step(5);
    EXPECT_EQ(listener.ends, 0);
    EXPECT_EQ(scene.world->GetContactCount(), 1);
}

}  // namespace

namespace {

// A small ball shot at 100 m/s (1.7 m per step) at a 0.06 thick plank 1 m away (thinner
// boxes weld into the default box).
struct Shot {
    // The plank is 6 × 0.06 with density 1, friction 0.2 and no restitution, and it is a sensor
    // when asked. The ball starts 1 m above it. In one step at 100 m/s it would move from y = 1 to
    // about -0.67, past the plank.
    explicit Shot(rbBodyType plankType, bool bullet = false, bool sensorPlank = false)
        : scene(rbVec2(0.0f, 0.0f)) {
        scene.world->SetContactListener(&listener);
        plank = scene.AddBody(plankType, rbVec2(0.0f, 0.0f));
        Scene::Attach(plank, MakeBox(3.0f, 0.03f), 1.0f, 0.2f, 0.0f, sensorPlank);
        ball = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 1.0f), 0.05f);
        ball->SetBullet(bullet);
        ball->SetLinearVelocity(rbVec2(0.0f, -100.0f));
    }

    Scene scene;
    RecordingListener listener;
    rbBody* plank;
    rbBody* ball;
};

TEST(WorldContinuousTest, NonDynamicObstaclesStopFastBodies) {
    // Continuous collision stops even a non-bullet ball in front of a static or kinematic plank,
    // and the contact is reported at least once.
    for (rbBodyType type : {rb_staticBody, rb_kinematicBody}) {
        SCOPED_TRACE(type);
        Shot shot(type);
        shot.scene.Step(3);
        EXPECT_GT(shot.ball->GetPosition().y, 0.0f);
        EXPECT_GE(shot.listener.begins, 1);
    }
}

TEST(WorldContinuousTest, OrdinaryDynamicPairsAreLeftToTheDiscreteSolver) {
    Shot ordinary(rb_dynamicBody);
    ordinary.scene.Step(3);
    // After three steps the ball is at 1 - 5 = -4, having passed the dynamic plank with no
    // contact.
    EXPECT_LT(ordinary.ball->GetPosition().y, -1.0f) << "crossed within one step, never touching";
    EXPECT_EQ(ordinary.listener.begins, 0);

    Shot bullet(rb_dynamicBody, true);
    bullet.scene.Step(3);
    // Marking the ball as a bullet makes continuous collision treat the dynamic plank as an
    // obstacle too.
    EXPECT_GT(bullet.ball->GetPosition().y, bullet.plank->GetPosition().y);
}

TEST(WorldContinuousTest, SensorsAndDisabledContactsLetBodiesPass) {
    Shot sensor(rb_staticBody, true, true);
    sensor.scene.Step(3);
    // Sensor fixtures do not stop the ball, even when it is a bullet.
    EXPECT_LT(sensor.ball->GetPosition().y, -1.0f);

    // A one-way platform: the listener disables the contact while the ball comes from above.
    Shot oneWay(rb_staticBody, true);
    // Disabling the contact in PreSolve lets the bullet through. This is how a one-way platform
    // works.
    oneWay.listener.onPreSolve = [](rbContact* contact) { contact->SetEnabled(false); };
    oneWay.scene.Step(3);
    EXPECT_LT(oneWay.ball->GetPosition().y, -1.0f);
    // Its speed is exactly unchanged, which shows no impulse was applied from the disabled
    // contact.
    EXPECT_NEAR(oneWay.ball->GetLinearVelocity().y, -100.0f, 1e-3f) << "passing costs no speed";
}

}  // namespace
