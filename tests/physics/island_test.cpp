#include "physics/island.h"

#include <gtest/gtest.h>

#include "tests/physics/scene.h"

namespace {

TEST(IslandTest, DampingAndSpeedCapAtTheGamesLongestStep) {
    const float h = 1.0f / 30.0f;
    Scene scene(rbVec2(0.0f, 0.0f));
    rbBody* damped = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f, 0.5f);
    damped->m_linearDamping = 1.0f;
    damped->SetLinearVelocity(rbVec2(3.1f, 0.0f));
    rbBody* fast = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 50.0f), 0.5f, 0.5f);
    fast->SetLinearVelocity(rbVec2(200.0f, 0.0f));

    scene.world->Step(h, 8, 3);
    EXPECT_NEAR(damped->GetLinearVelocity().x, 3.0f, 1e-5f);  // 3.1 · 30/31
    EXPECT_NEAR(fast->GetLinearVelocity().x, 60.0f, 1e-3f);   // 2 m per step at most
    EXPECT_NEAR(fast->GetPosition().x, 2.0f, 1e-5f);
    scene.world->Step(h, 8, 3);
    EXPECT_NEAR(fast->GetLinearVelocity().x, 60.0f, 1e-3f) << "the reduced speed is kept";
}

TEST(IslandTest, RestingIslandSleepsAfterHalfASecond) {
    Scene scene;
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.5f), 0.5f, 0.5f);
    int steps = 0;
    while (box->IsAwake() && steps < 200) {
        scene.Step();
        ++steps;
    }
    // Resting from the start: sleep time reaches 0.5 s after 30 steps, give or take the
    // first steps that settle the skins.
    EXPECT_GE(steps, 30);
    EXPECT_LE(steps, 40);
    EXPECT_EQ(box->m_sleepTime, 0.0f);
}

TEST(IslandTest, IslandSleepsOnlyInAStepWhosePositionsConverged) {
    Scene scene(rbVec2(0.0f, 0.0f));
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
    // Still, but overlapping the ground by far more than the tolerance.
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.3f), 0.5f, 0.5f);
    for (int i = 0; i < 60; ++i) {
        scene.world->Step(Scene::kStep, 8, 0);  // no position iterations: never converged
    }
    EXPECT_TRUE(box->IsAwake());
    EXPECT_GT(box->m_sleepTime, 0.5f);

    // With position iterations it sleeps as soon as a step ends with the overlap resolved.
    int steps = 0;
    while (box->IsAwake() && steps < 30) {
        scene.Step();
        ++steps;
    }
    EXPECT_FALSE(box->IsAwake());
    EXPECT_GT(steps, 1);
    EXPECT_GT(box->GetPosition().y, 0.49f);
}

TEST(IslandTest, OneRestlessBodyKeepsItsWholeIslandAwake) {
    struct Case {
        const char* name;
        bool noAutoSleep;
        float spin;
    };
    const Case cases[] = {{"sleeping not allowed", true, 0.0f}, {"still spinning", false, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f, 0.0f, 0.0f);
        rbBody* calm = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.5f), 0.5f, 0.5f, 1.0f, 0.0f);
        // A frictionless ball on top keeps any spin it is given.
        rbBody* restless = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 1.5f), 0.5f, 1.0f, 0.0f);
        if (c.noAutoSleep) {
            restless->SetSleepingAllowed(false);
        }
        restless->SetAngularVelocity(c.spin);
        scene.Step(120);
        EXPECT_TRUE(calm->IsAwake());
        EXPECT_TRUE(restless->IsAwake());
        EXPECT_EQ(restless->m_sleepTime, 0.0f);
        EXPECT_GT(calm->m_sleepTime, 1.0f) << "counts its own rest regardless";
    }
}

TEST(IslandTest, SleepingBodyIsWokenByAnAwakeNeighbour) {
    Scene scene;
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
    rbBody* sleeper = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.5f), 0.5f, 0.5f);
    scene.Step(60);
    ASSERT_FALSE(sleeper->IsAwake());
    rbBody* ball = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 3.0f), 0.3f);
    scene.Step(30);
    EXPECT_TRUE(sleeper->IsAwake());
    EXPECT_LT(ball->GetPosition().y, 1.4f);
}

TEST(IslandTest, BlockSolverSharesTheWeightOfARestingBox) {
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
    scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.5f), 0.5f, 0.5f, 2.0f);
    rbContactImpulse last{};
    listener.onPostSolve = [&](rbContact*, const rbContactImpulse* impulse) { last = *impulse; };
    scene.Step(20);
    ASSERT_EQ(last.count, 2);
    // Weight 2 · 15 over a step of 1/60, half on each corner.
    EXPECT_NEAR(last.normalImpulses[0], 0.25f, 1e-3f);
    EXPECT_NEAR(last.normalImpulses[1], 0.25f, 1e-3f);
    EXPECT_NEAR(last.tangentImpulses[0], 0.0f, 1e-5f);
}

TEST(IslandTest, FrictionlessContactHasNoTangentImpulse) {
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 50.0f, 0.5f, 0.0f, 0.0f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.5f), 0.5f, 0.5f, 1.0f, 0.0f);
    box->SetLinearVelocity(rbVec2(4.0f, 0.0f));
    listener.onPostSolve = [&](rbContact*, const rbContactImpulse* impulse) {
        for (int i = 0; i < impulse->count; ++i) {
            EXPECT_EQ(impulse->tangentImpulses[i], 0.0f);
        }
    };
    scene.Step(30);
    EXPECT_GT(listener.postSolves, 0);
    EXPECT_NEAR(box->GetLinearVelocity().x, 4.0f, 1e-4f);
}

TEST(IslandTest, TangentSpeedDragsABoxLikeAConveyor) {
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    rbBody* belt = scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 50.0f, 0.5f, 0.0f, 0.8f);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.5f), 0.5f, 0.5f, 1.0f, 0.8f);
    // As the game does it: the surface speed of the belt, negated when it is the second body.
    belt->m_conveyorSpeed = 2.0f;
    listener.onPreSolve = [](rbContact* contact) {
        rbBody* bodyA = contact->GetFixtureA()->GetBody();
        rbBody* bodyB = contact->GetFixtureB()->GetBody();
        contact->SetTangentSpeed(bodyA->m_conveyorSpeed - bodyB->m_conveyorSpeed);
    };
    scene.Step(60);
    EXPECT_NEAR(std::fabs(box->GetLinearVelocity().x), 2.0f, 1e-3f);
}

TEST(IslandTest, PositionCorrectionRemovesOverlapBeyondTheSlopAtBoundedSpeed) {
    struct Case {
        float overlap;
        float expectedPush;  // after one step of 3 position iterations
    };
    const Case cases[] = {
        {0.005f, 0.0f},  // exactly the slop: left alone
        {0.055f, 0.2f * 0.05f + 0.16f * 0.05f + 0.128f * 0.05f},
        {2.5f, 0.6f},  // 0.2 per iteration at most
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlap);
        // Two balls, so that every correction is a pure translation and no time-of-impact
        // event (which a static partner would get) corrects the overlap further.
        Scene scene(rbVec2(0.0f, 0.0f));
        float distance = 4.0f - c.overlap;
        rbBody* a = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 0.0f), 2.0f);
        rbBody* b = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, distance), 2.0f);
        scene.Step();
        EXPECT_NEAR(b->GetPosition().y - a->GetPosition().y - distance, c.expectedPush, 1e-5f);
        EXPECT_EQ(b->GetLinearVelocity().y, 0.0f) << "position correction never adds speed";
    }
}

TEST(IslandTest, PostSolveReachesContactsOfContinuousCollision) {
    Scene scene;
    RecordingListener listener;
    scene.world->SetContactListener(&listener);
    scene.AddEdge(rbVec2(-5.0f, 0.0f), rbVec2(5.0f, 0.0f));
    rbBody* ball = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 1.5f), 0.1f);
    ball->SetLinearVelocity(rbVec2(0.0f, -100.0f));
    // The ball skips over the edge within one step; only the time-of-impact island solves it.
    scene.Step();
    EXPECT_EQ(listener.postSolves, 1);
    EXPECT_GT(ball->GetPosition().y, 0.0f);
}

}  // namespace
