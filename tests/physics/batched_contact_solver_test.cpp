#include "physics/batched_contact_solver.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "physics/contact_solver.h"
#include "physics/joints/distance_joint.h"
#include "physics/stack_allocator.h"
#include "tests/physics/island_view.h"
#include "tests/physics/scene.h"

namespace {

bool Moves(const rbBody* body) {
    return body->GetType() == rb_dynamicBody;
}

// Every constraint sits in exactly one lane, and no two lanes of a batch move the same body.
void ExpectValidBatches(const rbBatchedContactSolver& batched, const IslandView& island) {
    std::vector<int> seen(island.contacts.size(), 0);
    for (int b = 0; b < batched.GetBatchCount(); ++b) {
        std::set<const rbBody*> moving;
        for (int lane = 0; lane < rbBatchedContactSolver::kLanes; ++lane) {
            int i = batched.GetConstraint(b, lane);
            if (i < 0) continue;
            ASSERT_LT(i, static_cast<int>(seen.size()));
            ++seen[i];
            rbContact* c = island.contacts[i];
            for (const rbBody* body : {c->GetFixtureA()->GetBody(), c->GetFixtureB()->GetBody()}) {
                if (Moves(body)) {
                    EXPECT_TRUE(moving.insert(body).second) << "batch " << b << " moves a body twice";
                }
            }
        }
    }
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 1) << "constraint " << i;
}

TEST(BatchedContactSolverTest, BatchesShareNoMovingBody) {
    struct Case {
        const char* name;
        int hubSpokes;   // boxes around one dynamic hub: every contact moves the hub
        int stackRows;   // a pyramid: each box touches up to six others
        int minBatches;  // at least this many, since a batch holds four
    };
    const Case cases[] = {
        {"pyramid", 0, 8, 0},
        // Sixteen contacts on one body: twelve colours of one lane, then four batches of
        // their own; none of them may share the hub.
        {"hub beyond the colours", 16, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(rbVec2(0.0f, 0.0f));
        scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 40.0f, 0.5f);
        for (int row = 0; row < c.stackRows; ++row) {
            for (int i = 0; i < c.stackRows - row; ++i) {
                scene.AddBox(rb_dynamicBody, rbVec2(-0.5f * (c.stackRows - row - 1) + i, 0.49f + 0.99f * row),
                             0.5f, 0.5f);
            }
        }
        if (c.hubSpokes > 0) {
            scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 10.0f), 2.0f);
            for (int i = 0; i < c.hubSpokes; ++i) {
                float angle = 2.0f * 3.14159265f * i / c.hubSpokes;
                scene.AddCircle(rb_dynamicBody,
                                rbVec2(0.0f, 10.0f) + 2.25f * rbVec2(std::cos(angle), std::sin(angle)), 0.3f);
            }
        }
        scene.world->Step(0.0f, 8, 3);  // finds and updates the contacts without moving anything
        IslandView island(scene.world.get());
        ASSERT_GT(island.contacts.size(), 4u);
        rbContactSolver solver(&island.contactDef);
        solver.InitializeVelocityConstraints();
        rbBatchedContactSolver batched(&solver, static_cast<int>(island.bodies.size()));
        ExpectValidBatches(batched, island);
        EXPECT_GE(batched.GetBatchCount(), c.minBatches);
        EXPECT_LE(batched.GetColorCount(), rbBatchedContactSolver::kMaxColors);
    }
    // The batches' scratch went back to the allocator.
}

// Constraints that share no moving body do not depend on each other's order, so the batched
// solver must give exactly what the sequential one gives: each lane's arithmetic is the
// sequential solver's. Seventeen bodies on floors of their own (five batches, the last one
// partly empty), tied into one island by distance joints: boxes (two-point blocks) landing
// tilted, sliding with friction, on a conveyor, and balls (one point), for a second of steps.
TEST(BatchedContactSolverTest, IndependentConstraintsMatchTheSequentialSolverExactly) {
    // On unless switched off: large islands are solved four constraints at a time.
    EXPECT_TRUE(Scene().world->GetBatchedContactSolver());
    auto run = [](bool batchedContacts) {
        Scene scene;
        scene.world->SetBatchedContactSolver(batchedContacts);
        RecordingListener listener;
        scene.world->SetContactListener(&listener);
        listener.onPreSolve = [](rbContact* contact) {
            rbBody* a = contact->GetFixtureA()->GetBody();
            rbBody* b = contact->GetFixtureB()->GetBody();
            contact->SetTangentSpeed(a->m_conveyorSpeed - b->m_conveyorSpeed);
        };
        std::vector<float> impulses;
        listener.onPostSolve = [&](rbContact*, const rbContactImpulse* impulse) {
            for (int i = 0; i < impulse->count; ++i) {
                impulses.push_back(impulse->normalImpulses[i]);
                impulses.push_back(impulse->tangentImpulses[i]);
            }
        };
        std::vector<rbBody*> bodies;
        for (int i = 0; i < 17; ++i) {
            float x = 4.0f * i;
            rbBody* floor = scene.AddBox(rb_staticBody, rbVec2(x, -0.5f), 1.8f, 0.5f, 0.0f, 0.1f * i);
            floor->m_conveyorSpeed = i % 4 == 3 ? 1.5f : 0.0f;
            rbBody* body = i % 3 == 2
                               ? scene.AddCircle(rb_dynamicBody, rbVec2(x, 0.6f + 0.1f * i), 0.5f, 1.0f, 0.4f)
                               : scene.AddBox(rb_dynamicBody, rbVec2(x, 0.6f + 0.1f * i), 0.5f, 0.3f,
                                              1.0f + 0.2f * i, 0.1f * i, 0.0f, 0.15f * (i % 5) - 0.3f);
            body->SetLinearVelocity(rbVec2(0.5f * (i % 4) - 0.7f, -1.0f));
            body->SetAngularVelocity(0.3f * (i % 3) - 0.3f);
            if (!bodies.empty()) {
                rbDistanceJointDef rope;
                rope.Initialize(bodies.back(), body, bodies.back()->GetPosition(), body->GetPosition());
                scene.world->CreateJoint(&rope);
            }
            bodies.push_back(body);
        }
        std::vector<float> state;
        for (int step = 0; step < 60; ++step) {
            scene.Step();
            for (rbBody* b : bodies) {
                state.insert(state.end(),
                             {b->GetPosition().x, b->GetPosition().y, b->GetAngle(), b->GetLinearVelocity().x,
                              b->GetLinearVelocity().y, b->GetAngularVelocity()});
            }
        }
        state.insert(state.end(), impulses.begin(), impulses.end());
        return state;
    };
    std::vector<float> sequential = run(false);
    std::vector<float> batched = run(true);
    ASSERT_EQ(sequential.size(), batched.size());
    for (size_t i = 0; i < sequential.size(); ++i) {
        // == rather than bits: a zero's sign may differ where a lane adds a zero the
        // sequential solver skips.
        ASSERT_EQ(sequential[i], batched[i]) << "value " << i;
    }
}

// The island has the batches make each constraint in turn (none stored) and warm start from
// them: the velocities, the impulses stored in the manifolds and the solved point counts must
// be exactly those of the batches filled from stored constraints. One box's two points are
// nearly coincident, so its constraint solves the first only: the second point's impulse in
// the manifold stays as it was, and its count is one.
TEST(BatchedContactSolverTest, ConstraintsMadeOneAtATimeMatchStoredOnes) {
    Scene scene(rbVec2(0.0f, -10.0f));
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 20.0f, 0.5f);
    for (int i = 0; i < 6; ++i) {
        rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(-7.5f + 3.0f * i, 0.49f), 0.5f, 0.5f);
        box->SetLinearVelocity(rbVec2(0.3f * i - 0.8f, -0.5f));
        box->SetAngularVelocity(0.2f * i - 0.5f);
    }
    scene.AddCircle(rb_dynamicBody, rbVec2(8.5f, 0.49f), 0.5f);
    scene.world->Step(0.0f, 8, 3);  // finds the contacts without moving anything

    std::vector<rbManifold> before;
    size_t cutIndex = 0;
    {
        IslandView island(scene.world.get());
        ASSERT_GE(island.contacts.size(), 7u);
        for (size_t k = 0; k < island.contacts.size(); ++k) {
            rbManifold* m = island.contacts[k]->GetManifold();
            for (int j = 0; j < m->pointCount; ++j) {
                m->points[j].normalImpulse = 0.1f * float(k + 1) + 0.05f * float(j);
                m->points[j].tangentImpulse = 0.01f * float(k) - 0.02f * float(j);
            }
        }
        while (cutIndex < island.contacts.size() &&
               island.contacts[cutIndex]->GetManifold()->pointCount != 2) {
            ++cutIndex;
        }
        ASSERT_LT(cutIndex, island.contacts.size());
        rbManifold* cut = island.contacts[cutIndex]->GetManifold();
        cut->points[1].localPoint = cut->points[0].localPoint + rbVec2(1e-4f, 0.0f);
        cut->points[1].normalImpulse = 7.0f;
        cut->points[1].tangentImpulse = 3.0f;
        for (rbContact* c : island.contacts) before.push_back(*c->GetManifold());
    }

    struct Outcome {
        std::vector<float> values;  // velocities, then both points' impulses of every manifold
        std::vector<int> pointCounts;
    };
    auto run = [&](bool made) {
        IslandView island(scene.world.get());
        for (size_t k = 0; k < island.contacts.size(); ++k) *island.contacts[k]->GetManifold() = before[k];
        island.contactDef.step.warmStarting = true;
        island.contactDef.step.dtRatio = 1.0f;
        const int count = static_cast<int>(island.contacts.size());
        const int bodyCount = static_cast<int>(island.bodies.size());
        Outcome out;
        if (made) {
            rbBatchedContactSolver batched(island.contacts.data(), count, bodyCount,
                                           island.contactDef.allocator);
            island.contactDef.unstoredVelocityConstraints = true;
            rbContactSolver solver(&island.contactDef);
            EXPECT_EQ(solver.m_velocityConstraints, nullptr);
            batched.Fill(&solver);
            batched.WarmStart();
            for (int i = 0; i < 8; ++i) batched.SolveVelocityConstraints();
            std::vector<unsigned char> counts(count, 0);
            batched.StoreImpulsesInManifolds(counts.data());
            out.pointCounts.assign(counts.begin(), counts.end());
        } else {
            rbContactSolver solver(&island.contactDef);
            solver.InitializeVelocityConstraints();
            solver.WarmStart();
            rbBatchedContactSolver batched(&solver, bodyCount);
            for (int i = 0; i < 8; ++i) batched.SolveVelocityConstraints();
            batched.StoreImpulses();
            solver.StoreImpulses();
            for (int i = 0; i < count; ++i)
                out.pointCounts.push_back(solver.m_velocityConstraints[i].pointCount);
        }
        for (const rbVelocity& v : island.velocities)
            out.values.insert(out.values.end(), {v.v.x, v.v.y, v.w});
        for (rbContact* c : island.contacts) {
            const rbManifold* m = c->GetManifold();
            for (int j = 0; j < m->pointCount; ++j) {
                out.values.insert(out.values.end(),
                                  {m->points[j].normalImpulse, m->points[j].tangentImpulse});
            }
        }
        EXPECT_EQ(island.contactDef.allocator->GetEntryCount(), 0);
        return out;
    };
    Outcome stored = run(false);
    Outcome made = run(true);
    EXPECT_EQ(made.pointCounts, stored.pointCounts);
    EXPECT_EQ(stored.pointCounts[cutIndex], 1);
    ASSERT_EQ(made.values.size(), stored.values.size());
    for (size_t i = 0; i < stored.values.size(); ++i) {
        ASSERT_EQ(made.values[i], stored.values[i]) << "value " << i;
    }
    // The cut constraint's second point kept its impulse.
    const rbManifold* cut = nullptr;
    {
        IslandView island(scene.world.get());
        cut = island.contacts[cutIndex]->GetManifold();
    }
    EXPECT_EQ(cut->points[1].normalImpulse, 7.0f);
    EXPECT_EQ(cut->points[1].tangentImpulse, 3.0f);
}

}  // namespace
