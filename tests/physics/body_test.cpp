/*
 * Checks rbBody through the Scene test helper: the defaults of the game fields, what a body
 * definition sets, and how mass, centre and inertia follow the fixtures. It also covers what
 * changes of type, transform, velocity, sleep and sensor state do to contacts and waking. Calls
 * made while the world steps, and values that are not finite, must leave the body as it was and be
 * reported through MisuseRecorder. Most tests step a small scene and read the results back from
 * the bodies, the world's contact count and a RecordingListener.
 */
#include "physics/body.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "tests/physics/scene.h"

namespace {

TEST(BodyTest, GameFieldsStartWithTheirDefaults) {
    Scene scene;
    rbBody* body = scene.AddBody(rb_dynamicBody, rbVec2(0.0f, 0.0f));
    EXPECT_FALSE(body->m_oneSided);
    EXPECT_FALSE(body->m_silentInWater);
    EXPECT_EQ(body->m_conveyorSpeed, 0.0f);
    const bool flags[] = {body->m_chainSound, body->m_supportsWalkers, body->m_detonatesBombs,
                          body->m_levelFrame, body->m_crushing,        body->m_deadly,
                          body->m_walkable,   body->m_stairs};
    // Only m_supportsWalkers, m_crushing and m_walkable start true, in the same order as the flags
    // array above.
    const bool expected[] = {false, true, false, false, true, false, true, false};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(flags[i], expected[i]) << "flag " << i;
    }
    EXPECT_FALSE(body->m_damaging);
    EXPECT_FALSE(body->m_projectile);
}

TEST(BodyTest, DefinitionSetsFlagsAndState) {
    Scene scene;
    rbBodyDef def;
    def.type = rb_kinematicBody;
    def.position = rbVec2(1.0f, 2.0f);
    def.angle = 0.5f;
    def.linearVelocity = rbVec2(3.0f, 0.0f);
    def.allowSleep = false;
    def.awake = false;
    def.bullet = true;
    def.linearDamping = 0.25f;
    def.gravityScale = -1.0f;
    rbBody* body = scene.world->CreateBody(&def);

    // With allowSleep and awake both false, only the bullet and active flags may remain; the exact
    // equality fails if any other flag is set.
    EXPECT_EQ(body->m_flags, rbBody::e_bulletFlag | rbBody::e_activeFlag);
    EXPECT_EQ(body->GetPosition(), rbVec2(1.0f, 2.0f));
    EXPECT_EQ(body->GetAngle(), 0.5f);
    EXPECT_EQ(body->GetLinearVelocity(), rbVec2(3.0f, 0.0f));
    EXPECT_EQ(body->m_linearDamping, 0.25f);
    EXPECT_EQ(body->m_gravityScale, -1.0f);
    // A kinematic body with no fixtures has zero mass and zero inverse mass.
    EXPECT_EQ(body->GetMass(), 0.0f);
    EXPECT_EQ(body->m_invMass, 0.0f);
    // The newest body heads the world's body list.
    EXPECT_EQ(scene.world->GetBodyList(), body);
}

TEST(BodyTest, MassWithoutPositiveDensityIsAUnitPointMass) {
    Scene scene;
    rbBody* body = scene.AddBody(rb_dynamicBody, rbVec2(1.0f, 1.0f));
    // A zero-density box offset to (3, 0) leaves the body a unit point mass with no rotational
    // inertia.
    Scene::Attach(body, MakeBox(0.5f, 0.5f, rbVec2(3.0f, 0.0f)), 0.0f);
    EXPECT_EQ(body->GetMass(), 1.0f);
    EXPECT_EQ(body->m_invMass, 1.0f);
    EXPECT_EQ(body->m_invI, 0.0f);
    body->ResetMassData();
    EXPECT_EQ(body->GetMass(), 1.0f);
    // The centre stays at the body origin rather than moving towards the fixture at x = 3, so the
    // world centre equals the position (1, 1).
    EXPECT_EQ(body->GetLocalCenter(), rbVec2(0.0f, 0.0f));
    EXPECT_EQ(body->GetWorldCenter(), rbVec2(1.0f, 1.0f));
}

TEST(BodyTest, CreateFixturePrependsAndRecomputesMassOnlyForPositiveDensity) {
    Scene scene;
    // A 1 by 1 box at density 2 has mass 2, which also shows that the 0.5 arguments are half
    // extents.
    rbBody* body = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f, 0.5f, 2.0f);
    rbFixture* first = body->GetFixtureList();
    EXPECT_EQ(body->GetMass(), 2.0f);

    // A zero-density fixture goes to the head of the list, but the mass is not recomputed.
    rbFixture* light = Scene::Attach(body, MakeBox(0.5f, 0.5f, rbVec2(5.0f, 0.0f)), 0.0f);
    EXPECT_EQ(body->GetFixtureList(), light);
    EXPECT_EQ(light->GetNext(), first);
    EXPECT_EQ(body->GetMass(), 2.0f);

    // A density-1 circle at (0, 4) adds mass and pulls the local centre upward.
    rbFixture* heavy = Scene::Attach(body, MakeCircle(0.5f, rbVec2(0.0f, 4.0f)), 1.0f);
    EXPECT_EQ(body->GetFixtureList(), heavy);
    EXPECT_EQ(body->m_fixtureCount, 3);
    EXPECT_GT(body->GetMass(), 2.0f);
    EXPECT_GT(body->GetLocalCenter().y, 0.0f);
}

TEST(BodyTest, ResetMassDataKeepsTheVelocityOfBodyPoints) {
    Scene scene;
    rbBody* body = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f, 0.5f);
    body->SetAngularVelocity(2.0f);
    // Moving the centre of mass to (0, 2) must not change how the origin moves.
    Scene::Attach(body, MakeBox(0.5f, 0.5f, rbVec2(0.0f, 4.0f)), 1.0f);
    rbVec2 center = body->GetWorldCenter();
    EXPECT_NEAR(center.y, 2.0f, 1e-5f);
    // The centre moves from (0, 0) to (0, 2) while w = 2, so the body's linear velocity must
    // become cross(2, (0, 2)) = (-4, 0). Adding cross(2, (0, -2)) = (4, 0) then leaves the
    // origin's velocity at zero.
    rbVec2 originVelocity = body->GetLinearVelocity() + rbCross(2.0f, rbVec2(0.0f, 0.0f) - center);
    EXPECT_NEAR(originVelocity.x, 0.0f, 1e-5f);
    EXPECT_NEAR(originVelocity.y, 0.0f, 1e-5f);
}

TEST(BodyTest, FixedRotationBodyNeverTurnsFromContacts) {
    Scene scene;
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 10.0f, 0.5f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 2.0f), 0.5f, 0.5f, 1.0f, 0.2f, 0.0f, 0.4f);
    box->SetAngularVelocity(1.0f);
    // Fixing the rotation zeroes the inertia, its inverse and the angular velocity, so 120 steps
    // of contact leave the angle exactly at 0.4.
    box->SetFixedRotation(true);
    EXPECT_EQ(box->m_invI, 0.0f);
    EXPECT_EQ(box->m_I, 0.0f);
    EXPECT_EQ(box->GetAngularVelocity(), 0.0f);
    scene.Step(120);
    EXPECT_EQ(box->GetAngle(), 0.4f);

    box->SetFixedRotation(false);
    // Clearing the flag recomputes the inertia from the fixtures.
    EXPECT_GT(box->m_invI, 0.0f);
}

TEST(BodyTest, SetTypeToStaticStopsTheBodyAndRefindsItsPairs) {
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 10.0f, 0.5f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.5f), 0.5f, 0.5f);
    rbBody* ball = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 1.49f), 0.5f);
    box->SetSleepingAllowed(false);
    // Two steps produce two begin events, box against ground and ball against box; sleeping is
    // disallowed so the box stays awake.
    scene.Step(2);
    ASSERT_EQ(listener.begins, 2);
    box->SetLinearVelocity(rbVec2(1.0f, 0.0f));

    // Turning static zeroes velocity and mass and destroys both contacts, which fires two end
    // events.
    box->SetType(rb_staticBody);
    EXPECT_EQ(box->GetLinearVelocity(), rbVec2(0.0f, 0.0f));
    EXPECT_EQ(box->GetMass(), 0.0f);
    EXPECT_EQ(box->GetContactList(), nullptr);
    EXPECT_EQ(listener.ends, 2);
    EXPECT_EQ(scene.world->GetContactCount(), 0);

    // The ball on top finds the now static box again; static against static does not pair.
    scene.Step();
    // Only the ball and box pair forms again; the ground and the box are both static now and do
    // not pair.
    EXPECT_EQ(scene.world->GetContactCount(), 1);
    ASSERT_NE(box->GetContactList(), nullptr);
    EXPECT_EQ(box->GetContactList()->other, ball);

    int ends = listener.ends;
    // Setting the type the body already has changes nothing: no end events fire and the contact
    // list is kept.
    box->SetType(rb_staticBody);
    EXPECT_EQ(listener.ends, ends);
    EXPECT_NE(box->GetContactList(), nullptr);
}

TEST(BodyTest, ChangesAreRefusedWhileTheWorldSteps) {
    MisuseRecorder misuse;
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 10.0f, 0.5f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.49f), 0.5f, 0.5f);
    // Starts non-null, so the later nullptr check passes only if CreateFixture ran inside the
    // callback and returned null.
    rbFixture* created = reinterpret_cast<rbFixture*>(1);
    // Begin callbacks run during Step, while the world is locked.
    listener.onBegin = [&](rbContact*) {
        box->SetTransform(rbVec2(5.0f, 5.0f), 1.0f);
        box->SetType(rb_staticBody);
        rbCircleShape circle = MakeCircle(1.0f);
        created = Scene::Attach(box, circle, 1.0f);
    };
    scene.Step();
    ASSERT_EQ(listener.begins, 1);
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(box->GetType(), rb_dynamicBody);
    // An x below 1 shows that the move to (5, 5) was refused.
    EXPECT_LT(box->GetPosition().x, 1.0f);
    EXPECT_EQ(box->m_fixtureCount, 1);
    // Each refused call is reported, naming the call and what to do instead.
    ASSERT_EQ(misuse.Count(rb_lockedWorldMisuse), 3);
    // Reports arrive in the order the lambda made the calls.
    const char* calls[] = {"rbBody::SetTransform", "rbBody::SetType", "rbBody::CreateFixture"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(misuse.reports[i].message.find(calls[i]), std::string::npos) << misuse.reports[i].message;
        EXPECT_NE(misuse.reports[i].message.find("after Step returns"), std::string::npos);
    }
}

// One value that is not a finite number, handed to any call that sets a body's state, must not
// reach the solver: it would spread to every body that body touches within a step or two.
TEST(BodyTest, ValuesThatAreNotFiniteAreRefusedAndReportedOnce) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* call;
        std::function<void(rbBody*)> apply;
    };
    const Case cases[] = {
        {"rbBody::SetTransform", [&](rbBody* b) { b->SetTransform(rbVec2(nan, 0.0f), 0.0f); }},
        {"rbBody::SetTransform", [&](rbBody* b) { b->SetTransform(rbVec2(0.0f, 0.5f), inf); }},
        {"rbBody::SetLinearVelocity", [&](rbBody* b) { b->SetLinearVelocity(rbVec2(1.0f, -inf)); }},
        {"rbBody::SetAngularVelocity", [&](rbBody* b) { b->SetAngularVelocity(nan); }},
        {"rbBody::ApplyForce", [&](rbBody* b) { b->ApplyForce(rbVec2(nan, 0.0f), b->GetWorldCenter()); }},
        {"rbBody::ApplyForce", [&](rbBody* b) { b->ApplyForce(rbVec2(1.0f, 0.0f), rbVec2(0.0f, inf)); }},
        {"rbBody::ApplyForceToCenter", [&](rbBody* b) { b->ApplyForceToCenter(rbVec2(0.0f, nan)); }},
        {"rbBody::ApplyTorque", [&](rbBody* b) { b->ApplyTorque(-inf); }},
        {"rbBody::ApplyLinearImpulse", [&](rbBody* b) { b->ApplyLinearImpulse(rbVec2(inf, 0.0f), rbVec2(0.0f, 0.0f)); }},
    };
    // Each case gets a fresh recorder and scene, so the count of one report belongs to that case
    // alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        MisuseRecorder misuse;
        Scene scene;
        scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 10.0f, 0.5f);
        rbBody* bad = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 0.5f), 0.5f);
        // The centres are 0.95 apart and the radii add up to 1, so the two circles overlap and a
        // bad value could reach the neighbour through their contact.
        rbBody* neighbour = scene.AddCircle(rb_dynamicBody, rbVec2(0.95f, 0.5f), 0.5f);
        scene.Step();
        rbVec2 position = bad->GetPosition();
        rbVec2 velocity = bad->GetLinearVelocity();
        float angularVelocity = bad->GetAngularVelocity();

        c.apply(bad);
        // The second identical call is also refused, but the recorder must still hold only one
        // report.
        c.apply(bad);
        EXPECT_EQ(bad->GetPosition().x, position.x);
        EXPECT_EQ(bad->GetPosition().y, position.y);
        EXPECT_EQ(bad->GetLinearVelocity().x, velocity.x);
        EXPECT_EQ(bad->GetLinearVelocity().y, velocity.y);
        EXPECT_EQ(bad->GetAngularVelocity(), angularVelocity);
        ASSERT_EQ(misuse.Count(rb_nonFiniteMisuse), 1);
        EXPECT_NE(misuse.reports[0].message.find(c.call), std::string::npos) << misuse.reports[0].message;

        // The ground's top is at y = 0, so a radius-0.5 circle resting on it stays near y = 0.5 if
        // nothing bad got into the solver.
        scene.Step(3);
        for (rbBody* b : {bad, neighbour}) {
            EXPECT_TRUE(b->GetPosition().IsValid());
            EXPECT_TRUE(rbIsValid(b->GetAngle()));
            EXPECT_TRUE(b->GetLinearVelocity().IsValid());
            EXPECT_TRUE(rbIsValid(b->GetAngularVelocity()));
        }
        EXPECT_NEAR(neighbour->GetPosition().y, 0.5f, 0.05f);
    }
}

TEST(BodyTest, SetTransformMovesBodyAndProxies) {
    Scene scene;
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f, 0.5f);
    scene.AddBox(rb_staticBody, rbVec2(10.0f, 0.0f), 0.5f, 0.5f);
    // At y = 0.9 the two unit boxes overlap by 0.1, so a contact after one step shows that the
    // broad-phase proxies moved with the body.
    box->SetTransform(rbVec2(10.0f, 0.9f), 0.0f);
    EXPECT_EQ(box->GetPosition(), rbVec2(10.0f, 0.9f));
    EXPECT_EQ(box->GetWorldCenter(), rbVec2(10.0f, 0.9f));
    scene.Step();
    EXPECT_EQ(scene.world->GetContactCount(), 1);
}

TEST(BodyTest, VelocitySettersForcesAndWaking) {
    Scene scene;
    rbBody* ground = scene.AddBox(rb_staticBody, rbVec2(0.0f, 0.0f), 1.0f, 1.0f);
    // A static body ignores velocity setters and forces.
    ground->SetLinearVelocity(rbVec2(1.0f, 0.0f));
    ground->SetAngularVelocity(1.0f);
    ground->ApplyForceToCenter(rbVec2(1.0f, 0.0f));
    EXPECT_EQ(ground->GetLinearVelocity(), rbVec2(0.0f, 0.0f));
    EXPECT_EQ(ground->GetAngularVelocity(), 0.0f);
    EXPECT_EQ(ground->m_force, rbVec2(0.0f, 0.0f));

    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(5.0f, 0.0f), 0.5f, 0.5f);
    box->SetAwake(false);
    box->SetLinearVelocity(rbVec2(0.0f, 0.0f));
    EXPECT_FALSE(box->IsAwake()) << "a zero velocity does not wake";
    box->SetAngularVelocity(0.5f);
    EXPECT_TRUE(box->IsAwake());

    box->SetAwake(false);
    EXPECT_EQ(box->GetAngularVelocity(), 0.0f);
    // The force (0, 2) acts at (6, 0) on a body centred at (5, 0); with lever arm (1, 0) the
    // torque is 1 * 2 = 2. The force also wakes the body.
    box->ApplyForce(rbVec2(0.0f, 2.0f), rbVec2(6.0f, 0.0f));
    EXPECT_TRUE(box->IsAwake());
    EXPECT_EQ(box->m_force, rbVec2(0.0f, 2.0f));
    EXPECT_EQ(box->m_torque, 2.0f);

    box->ApplyLinearImpulse(rbVec2(0.0f, 1.0f), rbVec2(5.5f, 0.0f));
    // Sleep had zeroed the velocities, so the impulse (0, 1) gives (0, 1) for a unit mass. The
    // lever arm (0.5, 0) adds cross((0.5, 0), (0, 1)) = 0.5, times the inverse inertia.
    EXPECT_EQ(box->GetLinearVelocity(), rbVec2(0.0f, 1.0f));
    EXPECT_NEAR(box->GetAngularVelocity(), 0.5f * box->m_invI, 1e-6f);

    box->SetAwake(false);
    // Putting a body to sleep also clears its accumulated force and torque.
    EXPECT_EQ(box->GetLinearVelocity(), rbVec2(0.0f, 0.0f));
    EXPECT_EQ(box->m_force, rbVec2(0.0f, 0.0f));
    EXPECT_EQ(box->m_torque, 0.0f);

    rbBody* platform = scene.AddBox(rb_kinematicBody, rbVec2(-5.0f, 0.0f), 0.5f, 0.5f);
    platform->ApplyLinearImpulse(rbVec2(1.0f, 0.0f), rbVec2(-5.0f, 0.0f));
    // A kinematic body ignores impulses.
    EXPECT_EQ(platform->GetLinearVelocity(), rbVec2(0.0f, 0.0f));
}

TEST(BodyTest, ClearingSleepingAllowedWakesTheBody) {
    Scene scene;
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f, 0.5f);
    box->SetAwake(false);
    box->SetSleepingAllowed(true);
    // Allowing sleep on a body that is already asleep leaves it asleep; only clearing the flag
    // wakes it.
    EXPECT_FALSE(box->IsAwake());
    box->SetSleepingAllowed(false);
    EXPECT_TRUE(box->IsAwake());
    EXPECT_FALSE(box->IsSleepingAllowed());

    box->SetBullet(true);
    EXPECT_TRUE(box->IsBullet());
    box->SetBullet(false);
    EXPECT_FALSE(box->IsBullet());
}

TEST(BodyTest, SetSensorWakesOnlyOnChange) {
    Scene scene;
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f, 0.5f);
    rbFixture* fixture = box->GetFixtureList();
    box->SetAwake(false);
    fixture->SetSensor(false);
    // Setting the sensor flag to the value it already has does not wake the body.
    EXPECT_FALSE(box->IsAwake());
    fixture->SetSensor(true);
    EXPECT_TRUE(box->IsAwake());
    EXPECT_TRUE(fixture->IsSensor());
}

TEST(BodyTest, InactiveBodyHasNoProxies) {
    Scene scene;
    rbBodyDef def;
    def.type = rb_dynamicBody;
    def.active = false;
    rbBody* body = scene.world->CreateBody(&def);
    rbFixture* fixture = Scene::Attach(body, MakeBox(0.5f, 0.5f), 1.0f);
    EXPECT_EQ(fixture->m_proxyCount, 0);
    // An inactive body's fixture gets no broad-phase proxy, so it can never pair with the static
    // box overlapping it at the origin.
    EXPECT_EQ(fixture->m_proxies[0].proxyId, rbBroadPhase::e_nullProxy);
    scene.AddBox(rb_staticBody, rbVec2(0.0f, 0.0f), 1.0f, 1.0f);
    scene.Step(10);
    EXPECT_EQ(scene.world->GetContactCount(), 0);
    EXPECT_EQ(body->GetPosition(), rbVec2(0.0f, 0.0f)) << "never a seed";
    scene.world->DestroyBody(body);
}

}  // namespace
