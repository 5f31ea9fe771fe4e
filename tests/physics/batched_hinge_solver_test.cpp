#include "physics/batched_hinge_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "physics/joints/revolute_joint.h"
#include "physics/stack_allocator.h"
#include "tests/physics/hinge_scene.h"
#include "tests/physics/island_view.h"
#include "tests/physics/scene.h"

TEST(BatchedHingeSolverTest, BatchesShareNoMovingBodyAndTakeOnlyPlainHinges) {
    struct Case {
        const char* name;
        int links;
        int spokes;
        int maxColors;  // a chain needs two
    };
    const Case cases[] = {
        {"chain", 50, 0, 2},
        // Twenty hinges on one hub: twelve colours of one lane, then eight batches of their
        // own; none of them may share the hub.
        {"hub beyond the colours", 0, 20, rbBatchedHingeSolver::kMaxColors},
        {"both", 30, 20, rbBatchedHingeSolver::kMaxColors},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HingeScene hs(c.links, c.spokes);
        hs.scene.Step(20);  // the flap comes to rest on its limit
        IslandView island(hs.scene.world.get());
        island.InitJoints();
        ASSERT_NE(hs.limited->GetLimitState(), e_inactiveLimit);
        int joints = static_cast<int>(island.joints.size());
        EXPECT_EQ(rbBatchedHingeSolver::CountPlainHinges(island.joints.data(), joints), c.links + c.spokes);

        rbBatchedHingeSolver batched(island.joints.data(), joints, island.velocities.data(),
                                     static_cast<int>(island.bodies.size()),
                                     &hs.scene.world->m_stackAllocator);
        std::vector<int> seen(island.joints.size(), 0);
        for (int b = 0; b < batched.GetBatchCount(); ++b) {
            std::set<const rbBody*> moving;
            for (int lane = 0; lane < rbBatchedHingeSolver::kLanes; ++lane) {
                int j = batched.GetJoint(b, lane);
                if (j < 0) continue;
                ASSERT_LT(j, joints);
                ++seen[j];
                for (const rbBody* body : {island.joints[j]->GetBodyA(), island.joints[j]->GetBodyB()}) {
                    if (body->GetType() == rb_dynamicBody) {
                        EXPECT_TRUE(moving.insert(body).second) << "batch " << b << " moves a body twice";
                    }
                }
            }
        }
        for (int j = 0; j < joints; ++j) {
            bool plain = island.joints[j] != hs.motorised && island.joints[j] != hs.limited;
            EXPECT_EQ(seen[j], plain ? 1 : 0) << "joint " << j;
            EXPECT_EQ(batched.Takes(j), plain) << "joint " << j;
        }
        EXPECT_LE(batched.GetColorCount(), c.maxColors);
    }
}

// Hinges that share no moving body do not depend on each other's order, so the batches must
// give exactly what the joints' own passes give: each lane's arithmetic is the joint's. Spokes
// on static posts, turned, of different masses and speeds, with impulses carried over from
// earlier steps, through the eight velocity iterations of a step.
TEST(BatchedHingeSolverTest, IndependentHingesMatchTheSequentialPassExactly) {
    auto run = [](bool batchedHinges) {
        Scene scene(rbVec2(0.0f, -15.0f));
        std::vector<rbBody*> moving;
        for (int i = 0; i < 19; ++i) {
            rbBody* post = scene.AddCircle(rb_staticBody, rbVec2(3.0f * i, 0.0f), 0.1f);
            float angle = 0.37f * i;
            rbBody* arm = scene.AddBox(rb_dynamicBody, rbVec2(3.0f * i + std::cos(angle), std::sin(angle)),
                                       1.0f, 0.1f + 0.02f * i, 0.5f + 0.3f * i, 0.2f, 0.0f, angle);
            arm->SetLinearVelocity(rbVec2(0.2f * (i % 5) - 0.4f, 0.1f * (i % 3)));
            arm->SetAngularVelocity(0.5f * (i % 4) - 1.0f);
            Hinge(scene.world.get(), post, arm, rbVec2(3.0f * i, 0.0f));
            moving.push_back(arm);
        }
        scene.Step(5);
        IslandView island(scene.world.get());
        island.InitJoints();
        int joints = static_cast<int>(island.joints.size());
        if (batchedHinges) {
            rbBatchedHingeSolver batched(island.joints.data(), joints, island.velocities.data(),
                                         static_cast<int>(island.bodies.size()),
                                         &scene.world->m_stackAllocator);
            for (int i = 0; i < Scene::kVelocityIterations; ++i) batched.SolveVelocityConstraints();
            batched.StoreImpulses();
        } else {
            for (int i = 0; i < Scene::kVelocityIterations; ++i) {
                for (rbJoint* j : island.joints) j->SolveVelocityConstraints(island.jointData);
            }
        }
        std::vector<float> state;
        for (const rbVelocity& v : island.velocities) state.insert(state.end(), {v.v.x, v.v.y, v.w});
        for (rbJoint* j : island.joints) {
            const rbRevoluteJoint* hinge = static_cast<const rbRevoluteJoint*>(j);
            state.insert(state.end(), {hinge->m_impulse.x, hinge->m_impulse.y});
        }
        return state;
    };
    std::vector<float> sequential = run(false);
    std::vector<float> batched = run(true);
    ASSERT_EQ(sequential.size(), batched.size());
    for (size_t i = 0; i < sequential.size(); ++i) {
        // == rather than bits: a static post's velocity may come back as +0 for -0.
        ASSERT_EQ(sequential[i], batched[i]) << "value " << i;
    }
}

// With the switch on, a world of chains swinging into each other runs the hinge batches: the
// run repeats to the bit, and the links stay on their hinges as the sequential solver keeps
// them (the anchors apart by at most what the sequential run allows, plus a little).
TEST(BatchedHingeSolverTest, ChainsStayDeterministicAndJoinedWithTheSwitchOn) {
    auto run = [](bool batched, float* worstGap) {
        Scene scene;
        scene.world->SetBatchedContactSolver(batched);
        std::vector<rbRevoluteJoint*> hinges;
        for (int c = 0; c < 4; ++c) {
            float x0 = -6.0f + 2.5f * c;
            float y = 20.0f + 0.5f * c;
            rbBody* previous = scene.AddCircle(rb_staticBody, rbVec2(x0, y), 0.1f);
            for (int i = 0; i < 20; ++i) {
                rbBody* link =
                    scene.AddBox(rb_dynamicBody, rbVec2(x0 + 0.25f + 0.5f * i, y), 0.25f, 0.0625f, 20.0f);
                hinges.push_back(Hinge(scene.world.get(), previous, link, rbVec2(x0 + 0.5f * i, y)));
                previous = link;
            }
        }
        std::vector<float> state;
        *worstGap = 0.0f;
        for (int step = 0; step < 240; ++step) {
            scene.Step();
            for (rbRevoluteJoint* h : hinges) {
                *worstGap = std::fmax(*worstGap, (h->GetAnchorB() - h->GetAnchorA()).Length());
                state.insert(state.end(), {h->GetBodyB()->GetPosition().x, h->GetBodyB()->GetPosition().y});
            }
        }
        return state;
    };
    float sequentialGap = 0.0f, batchedGap = 0.0f, againGap = 0.0f;
    std::vector<float> sequential = run(false, &sequentialGap);
    std::vector<float> batched = run(true, &batchedGap);
    std::vector<float> again = run(true, &againGap);
    EXPECT_EQ(batched, again);
    EXPECT_NE(batched, sequential);  // the batches did run, in their own order
    EXPECT_LT(batchedGap, 1.5f * sequentialGap + 0.005f);
}
