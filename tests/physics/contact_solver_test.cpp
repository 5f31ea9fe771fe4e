/*
 * Checks the contact solver as built from an IslandView of a stepped world. One test checks that
 * two manifold points pushed almost onto each other become a single velocity constraint and still
 * give finite velocities. The other checks that time-of-impact position correction moves only the
 * two bodies of the event. Each test steps once with a zero time step first, so contacts exist
 * before the solver is built.
 */
#include "physics/contact_solver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/physics/island_view.h"
#include "tests/physics/scene.h"

namespace {

TEST(ContactSolverTest, NearlyCoincidentPointsAreSolvedAsOne) {
    Scene scene;
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
    scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.49f), 0.5f, 0.5f);
    scene.world->Step(0.0f, 8, 3);  // finds and updates the contact without moving anything
    rbContact* contact = scene.world->GetContactList();
    ASSERT_NE(contact, nullptr);
    rbManifold* manifold = contact->GetManifold();
    ASSERT_EQ(manifold->pointCount, 2);

    struct Case {
        float spread;  // distance between the two points
        int solved;
    };
    // With a spread of 1 the points stay two constraints. At 1e-4 the test expects the solver to
    // keep only one, and the solve that follows must still leave every velocity finite.
    const Case cases[] = {{1.0f, 2}, {1e-4f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spread);
        rbManifoldPoint& p0 = manifold->points[0];
        rbManifoldPoint& p1 = manifold->points[1];
        // Only the second point moves, and it is set from the first one each time, so each case
        // starts from the same manifold.
        p1.localPoint = p0.localPoint + rbVec2(c.spread, 0.0f);
        // A fresh IslandView and solver per case, so the constraint is rebuilt from the edited
        // manifold.
        IslandView input(scene.world.get());
        rbContactSolver solver(&input.contactDef);
        solver.InitializeVelocityConstraints();
        EXPECT_EQ(solver.m_velocityConstraints[0].pointCount, c.solved);
        solver.SolveVelocityConstraints();
        for (const rbVelocity& v : input.velocities) {
            EXPECT_TRUE(v.v.IsValid());
            EXPECT_TRUE(std::isfinite(v.w));
        }
    }
}

TEST(ContactSolverTest, TimeOfImpactCorrectionMovesOnlyTheEventsBodies) {
    Scene scene(rbVec2(0.0f, 0.0f));
    rbBody* ground = scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f);
    rbBody* lower = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.4f), 0.5f, 0.5f);
    rbBody* upper = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 1.3f), 0.5f, 0.5f);
    scene.world->Step(0.0f, 8, 3);
    // The lower box spans 0.4 ± 0.5 and overlaps the ground top at 0 by 0.1. The upper box spans
    // 0.8 to 1.8 and overlaps the lower top at 0.9 by 0.1, which makes two contacts.
    ASSERT_EQ(scene.world->GetContactCount(), 2);

    IslandView input(scene.world.get());
    rbContactSolver solver(&input.contactDef);
    rbPosition upperBefore = input.positions[upper->m_islandIndex];
    rbPosition lowerBefore = input.positions[lower->m_islandIndex];
    // The event is between the lower box and the ground; the upper box overlaps the lower one
    // but must stay where it is.
    for (int i = 0; i < 20; ++i) {
        // Twenty passes make the lower box's move measurable. The exact equality on the upper box
        // checks that its position is not written at all, even though it overlaps.
        solver.SolveTOIPositionConstraints(lower->m_islandIndex, ground->m_islandIndex);
    }
    EXPECT_EQ(input.positions[upper->m_islandIndex].c, upperBefore.c);
    EXPECT_EQ(input.positions[upper->m_islandIndex].a, upperBefore.a);
    EXPECT_NE(input.positions[lower->m_islandIndex].c, lowerBefore.c);
}

}  // namespace
