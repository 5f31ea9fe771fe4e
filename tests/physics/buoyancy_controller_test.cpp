/*
 * Checks a buoyancy controller that pushes attached bodies up in proportion to their area below a
 * water surface and drags them against their motion relative to a current, applying both at the
 * wet centre. Each test builds a Scene, creates the controller through the world, attaches bodies
 * and calls the controller's Step directly, then reads m_force and m_torque. Attachment is kept in
 * two linked lists, the controller's body list and each body's controller list. The later tests
 * check that adding, removing, clearing and destroying a body keep both lists in step.
 */
#include "physics/buoyancy_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/physics/scene.h"

namespace {

// Water with its surface at y = 0, stepped by hand so that the forces can be read before the
// world clears them.
struct Water {
    // The drag coefficients are fixed at 5 and 2 for every test, and the expected drag forces and
    // torques below are derived from them.
    explicit Water(Scene& scene, float density = 0.7f, rbVec2 current = rbVec2(0.0f, 0.0f)) {
        rbBuoyancyControllerDef def;
        def.density = density;
        def.velocity = current;
        def.linearDrag = 5.0f;
        def.angularDrag = 2.0f;
        controller = static_cast<rbBuoyancyController*>(scene.world->CreateController(&def));
    }

    void Step() { controller->Step(rbTimeStep()); }

    rbBuoyancyController* controller;
};

TEST(BuoyancyControllerTest, DefinitionDefaultsAndCreation) {
    Scene scene;
    rbBuoyancyControllerDef def;
    EXPECT_EQ(def.normal, rbVec2(0.0f, 1.0f));
    EXPECT_TRUE(def.useWorldGravity);
    EXPECT_FALSE(def.useDensity);
    def.offset = 2.5f;
    rbController* controller = scene.world->CreateController(&def);
    EXPECT_EQ(controller->GetWorld(), scene.world.get());
    EXPECT_EQ(scene.world->GetControllerList(), controller);
    EXPECT_EQ(static_cast<rbBuoyancyController*>(controller)->offset, 2.5f);
}

TEST(BuoyancyControllerTest, SubmergedBoxIsPushedUpAtItsWetCentre) {
    struct Case {
        float depth;  // of the box centre below the surface
        float force;
    };
    // The unit box has area 1. At depth 2 it is fully under. At depth 0 it is half under, so 5.25
    // is half of 10.5. With its centre 0.25 above the surface it is a quarter under, so 2.625. The
    // push is straight up through the wet centre, which lies below the box centre, so it adds no
    // torque.
    const Case cases[] = {{2.0f, 10.5f}, {0.0f, 5.25f}, {-0.25f, 2.625f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        Scene scene;
        Water water(scene);
        rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(3.0f, -c.depth), 0.5f, 0.5f);
        water.controller->AddBody(box);
        water.Step();
        EXPECT_NEAR(box->m_force.x, 0.0f, 1e-5f);
        EXPECT_NEAR(box->m_force.y, c.force, 1e-4f);
        EXPECT_NEAR(box->m_torque, 0.0f, 1e-5f);
    }
}

TEST(BuoyancyControllerTest, DragOpposesMotionRelativeToTheCurrentAtTheWetCentre) {
    Scene scene;
    // With a current of 0.5 along x, only the 1.5 of relative speed is damped.
    Water water(scene, 0.7f, rbVec2(0.5f, 0.0f));
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f, 0.5f);
    box->SetLinearVelocity(rbVec2(2.0f, 0.0f));
    water.controller->AddBody(box);
    water.Step();
    // Half under water: 5 · 0.5 · (2 − 0.5) against the motion, applied 0.25 below the centre.
    EXPECT_NEAR(box->m_force.x, -3.75f, 1e-4f);
    EXPECT_NEAR(box->m_force.y, 5.25f, 1e-4f);
    // Torque is r × F with r = (0, −0.25) to the wet centre: 0 · 0 − (−0.25)(−3.75) = −0.9375. The
    // upward buoyancy acts along the same vertical line and adds none.
    EXPECT_NEAR(box->m_torque, -0.9375f, 1e-4f);
}

TEST(BuoyancyControllerTest, AngularDragSlowsSpinning) {
    Scene scene;
    Water water(scene);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, -2.0f), 0.5f, 0.5f);
    box->SetAngularVelocity(3.0f);
    water.controller->AddBody(box);
    water.Step();
    // 2 · 3 · 1 · (−I / m) with I = 1/6 for the unit box.
    EXPECT_NEAR(box->m_torque, -1.0f, 1e-4f);
}

TEST(BuoyancyControllerTest, SleepingBodyGetsNothingUntilWoken) {
    Scene scene;
    Water water(scene);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, -2.0f), 0.5f, 0.5f);
    water.controller->AddBody(box);
    // Put to sleep after attaching: the step must neither apply a force nor wake it, and once
    // woken it gets the full-depth push.
    box->SetAwake(false);
    water.Step();
    EXPECT_FALSE(box->IsAwake());
    EXPECT_EQ(box->m_force, rbVec2(0.0f, 0.0f));
    box->SetAwake(true);
    water.Step();
    EXPECT_GT(box->m_force.y, 10.0f);
}

TEST(BuoyancyControllerTest, BodiesThatGetNoForce) {
    Scene scene;
    Water water(scene);
    // A sliver of 1 × 0.00005 under water is below the area threshold.
    rbBody* grazing = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.5f - 0.00005f), 0.5f, 0.5f);
    rbBody* still = scene.AddBox(rb_staticBody, rbVec2(3.0f, -2.0f), 0.5f, 0.5f);
    rbBody* moving = scene.AddBox(rb_kinematicBody, rbVec2(6.0f, -2.0f), 0.5f, 0.5f);
    rbBody* bare = scene.AddBody(rb_dynamicBody, rbVec2(9.0f, -2.0f));
    for (rbBody* body : {grazing, still, moving, bare}) {
        water.controller->AddBody(body);
    }
    // The kinematic body is asleep when stepped, and the check after the loop shows that the step
    // leaves it asleep.
    moving->SetAwake(false);
    water.Step();
    for (rbBody* body : {grazing, still, moving, bare}) {
        EXPECT_EQ(body->m_force, rbVec2(0.0f, 0.0f));
        EXPECT_EQ(body->m_torque, 0.0f);
    }
    EXPECT_FALSE(moving->IsAwake());
}

TEST(BuoyancyControllerTest, DensityWeightingWithoutDensitySkipsTheBody) {
    Scene scene;
    rbBuoyancyControllerDef def;
    def.density = 0.7f;
    def.useDensity = true;
    rbController* controller = scene.world->CreateController(&def);
    // Only massless fixtures: their weighted wet mass is 0, so there is no centre to push at.
    rbBody* body = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, -2.0f), 0.5f, 0.5f, 0.0f);
    controller->AddBody(body);
    controller->Step(rbTimeStep());
    EXPECT_EQ(body->m_force, rbVec2(0.0f, 0.0f));
    EXPECT_EQ(body->m_torque, 0.0f);
    // Ten world steps with this body attached must leave its position finite despite its zero wet
    // mass.
    scene.Step(10);
    EXPECT_TRUE(std::isfinite(body->GetPosition().y));
}

TEST(BuoyancyControllerTest, AttachDetachAndClearKeepBothListsInStep) {
    Scene scene;
    Water first(scene);
    Water second(scene);
    rbBody* a = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, -2.0f), 0.5f, 0.5f);
    rbBody* b = scene.AddBox(rb_dynamicBody, rbVec2(2.0f, -2.0f), 0.5f, 0.5f);
    first.controller->AddBody(a);
    first.controller->AddBody(b);
    second.controller->AddBody(a);
    EXPECT_EQ(first.controller->GetBodyCount(), 2);
    // Attachment prepends, so b, added last, heads first's list, and a's controller list starts
    // with second, attached after first.
    EXPECT_EQ(first.controller->GetBodyList()->body, b) << "newest first";
    EXPECT_EQ(a->GetControllerList()->controller, second.controller);

    // Removing a from first leaves only its entry for second, so a's controller list has a single
    // entry.
    first.controller->RemoveBody(a);
    EXPECT_EQ(first.controller->GetBodyCount(), 1);
    ASSERT_NE(a->GetControllerList(), nullptr);
    EXPECT_EQ(a->GetControllerList()->nextController, nullptr);
    first.controller->RemoveBody(a);  // not attached any more: nothing happens
    EXPECT_EQ(first.controller->GetBodyCount(), 1);

    // Clear unlinks every body from this controller and removes the matching entries from the
    // bodies' own lists. This leaves a with no controllers while b keeps first.
    second.controller->Clear();
    EXPECT_EQ(second.controller->GetBodyCount(), 0);
    EXPECT_EQ(a->GetControllerList(), nullptr);
    EXPECT_EQ(b->GetControllerList()->controller, first.controller);
}

TEST(BuoyancyControllerTest, DestroyingABodyDetachesItFromEveryController) {
    Scene scene;
    Water first(scene);
    Water second(scene);
    rbBody* a = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, -2.0f), 0.5f, 0.5f);
    rbBody* b = scene.AddBox(rb_dynamicBody, rbVec2(2.0f, -2.0f), 0.5f, 0.5f);
    first.controller->AddBody(b);
    first.controller->AddBody(a);
    second.controller->AddBody(a);
    // Destroying a must unlink it from both controllers, and the world steps that follow run over
    // the lists that remain.
    scene.world->DestroyBody(a);
    EXPECT_EQ(first.controller->GetBodyCount(), 1);
    EXPECT_EQ(second.controller->GetBodyCount(), 0);
    EXPECT_EQ(first.controller->GetBodyList()->body, b);
    scene.Step(5);
}

}  // namespace
