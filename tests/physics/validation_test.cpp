// Scenes with known answers, run with the game's settings: gravity (0, -15), steps of 1/60 s,
// 8 velocity and 3 position iterations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "physics/buoyancy_controller.h"
#include "physics/contact.h"
#include "tests/physics/scene.h"

namespace {

// Float value of π used for the circle's area, the 30° incline and the quarter-turn spin cap
// below.
constexpr float kPi = 3.14159265f;

// Total linear momentum m_a·v_a + m_b·v_b. The collision tests compare it before and after
// contact, so any impulse not applied equally and oppositely to both bodies shows up as a
// difference.
rbVec2 Momentum(rbBody* a, rbBody* b) {
    return a->GetMass() * a->GetLinearVelocity() + b->GetMass() * b->GetLinearVelocity();
}

TEST(ValidationTest, FreeFallFollowsTheIntegratorsSum) {
    Scene scene;
    rbBody* ball = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 100.0f), 0.5f);
    // Sixty steps of 1/60 s make exactly one simulated second, so the speed should be g·1 = 15
    // m/s.
    scene.Step(60);
    // Velocity first, then position: the drop is h·Σ(0.25·k) for k = 1..60.
    EXPECT_NEAR(ball->GetLinearVelocity().y, -15.0f, 1e-4f);
    EXPECT_NEAR(100.0f - ball->GetPosition().y, 7.625f, 1e-3f);
    // Gravity has no x component, so the horizontal velocity must stay exactly zero, not just near
    // it.
    EXPECT_EQ(ball->GetLinearVelocity().x, 0.0f);
}

// With h = 1/60, a 2 m per-step translation cap means at most 2/h = 120 m/s, and a quarter-turn
// cap means at most 0.5π/h ≈ 94.2 rad/s. Values below the caps, such as 90 m/s (1.5 m per step)
// and -50 rad/s, must pass through unchanged.
TEST(ValidationTest, SpeedAndSpinAreCappedPerStep) {
    struct Case {
        rbVec2 velocity;
        float spin;
        rbVec2 expectedVelocity;
        float expectedSpin;
    };
    const float h = Scene::kStep;
    const Case cases[] = {
        // 200 m/s would move 3.3 m in a step; the cap is 2 m, so 120 m/s.
        {rbVec2(200.0f, 0.0f), 0.0f, rbVec2(120.0f, 0.0f), 0.0f},
        {rbVec2(0.0f, -90.0f), 0.0f, rbVec2(0.0f, -90.0f), 0.0f},
        // A quarter turn per step at most.
        {rbVec2(0.0f, 0.0f), 200.0f, rbVec2(0.0f, 0.0f), 0.5f * kPi / h},
        {rbVec2(0.0f, 0.0f), -50.0f, rbVec2(0.0f, 0.0f), -50.0f},
    };
    for (const Case& c : cases) {
        // Zero gravity, so the y velocity is not changed by 0.25 m/s during the step and the -90
        // case compares exactly what was set.
        Scene scene(rbVec2(0.0f, 0.0f));
        rbBody* body = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f, 0.5f);
        body->SetLinearVelocity(c.velocity);
        body->SetAngularVelocity(c.spin);
        scene.Step();
        EXPECT_NEAR(body->GetLinearVelocity().x, c.expectedVelocity.x, 1e-3f);
        EXPECT_NEAR(body->GetLinearVelocity().y, c.expectedVelocity.y, 1e-3f);
        EXPECT_NEAR(body->GetAngularVelocity(), c.expectedSpin, 1e-3f);
        // The position after one step is h times the capped velocity, for example 120·(1/60) = 2
        // m. This shows the cap is applied before the position is integrated, not afterwards.
        EXPECT_NEAR(body->GetPosition().x, h * c.expectedVelocity.x, 1e-4f);
        EXPECT_NEAR(body->GetAngle(), h * c.expectedSpin, 1e-4f);
    }
}

TEST(ValidationTest, DampingScalesVelocitiesImplicitly) {
    Scene scene(rbVec2(0.0f, 0.0f));
    rbBody* body = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f, 0.5f);
    // The damping coefficients are set on the fields directly. Zero gravity leaves damping as the
    // only influence on velocity.
    body->m_linearDamping = 1.0f;
    body->m_angularDamping = 3.0f;
    body->SetLinearVelocity(rbVec2(10.0f, -4.0f));
    body->SetAngularVelocity(2.0f);
    scene.Step(30);
    const float h = Scene::kStep;
    float linear = std::pow(1.0f / (1.0f + h * 1.0f), 30.0f);
    float angular = std::pow(1.0f / (1.0f + h * 3.0f), 30.0f);
    EXPECT_NEAR(body->GetLinearVelocity().x, 10.0f * linear, 1e-4f);
    EXPECT_NEAR(body->GetLinearVelocity().y, -4.0f * linear, 1e-4f);
    EXPECT_NEAR(body->GetAngularVelocity(), 2.0f * angular, 1e-4f);
}

TEST(ValidationTest, MassAndInertiaOfBoxesCirclesAndOffsetFixtures) {
    Scene scene;
    // A 1 × 2 box of density 2.
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.0f), 0.5f, 1.0f, 2.0f);
    // Half extents 0.5 × 1 give a 1 × 2 box of area 2. At density 2 its mass is 4, and its inertia
    // about the centre is m(w² + h²)/12 = 4·5/12 ≈ 1.667, whose inverse is 0.6.
    EXPECT_NEAR(box->GetMass(), 4.0f, 1e-5f);
    EXPECT_NEAR(box->GetInertia(), 4.0f * (1.0f + 4.0f) / 12.0f, 1e-4f);
    EXPECT_NEAR(box->m_invI, 12.0f / 20.0f, 1e-4f);

    // A circle of radius 0.5 and density 1.
    rbBody* circle = scene.AddCircle(rb_dynamicBody, rbVec2(5.0f, 0.0f), 0.5f);
    // A radius of 0.5 gives area π·0.25, which at density 1 is also the mass. A disc's inertia
    // about its centre is ½·m·r².
    float circleMass = kPi * 0.25f;
    EXPECT_NEAR(circle->GetMass(), circleMass, 1e-5f);
    EXPECT_NEAR(circle->GetInertia(), 0.5f * circleMass * 0.25f, 1e-5f);

    // A unit box at (2, 0) and a unit box at (-1, 1) on one body: the centre of mass moves
    // between them and the inertia about it follows the parallel-axis rule.
    rbBody* pair = scene.AddBody(rb_dynamicBody, rbVec2(10.0f, 0.0f));
    // Each unit box has area 1, so densities 1 and 3 give masses 1 and 3. The combined centre is
    // (-0.25, 0.75).
    Scene::Attach(pair, MakeBox(0.5f, 0.5f, rbVec2(2.0f, 0.0f)), 1.0f);
    Scene::Attach(pair, MakeBox(0.5f, 0.5f, rbVec2(-1.0f, 1.0f)), 3.0f);
    rbVec2 center = 0.25f * rbVec2(2.0f, 0.0f) + 0.75f * rbVec2(-1.0f, 1.0f);
    EXPECT_NEAR(pair->GetMass(), 4.0f, 1e-5f);
    EXPECT_NEAR(pair->GetLocalCenter().x, center.x, 1e-5f);
    EXPECT_NEAR(pair->GetLocalCenter().y, center.y, 1e-5f);
    EXPECT_NEAR(pair->GetWorldCenter().x, 10.0f + center.x, 1e-5f);
    // A unit box's own inertia is m·(1 + 1)/12 = m/6. The parallel-axis terms are 1·5.625 and
    // 3·0.625, for a total of about 8.167 about the centre of mass.
    float inertiaAboutCenter = 1.0f / 6.0f + 1.0f * rbDistanceSquared(rbVec2(2.0f, 0.0f), center) +
                               3.0f / 6.0f + 3.0f * rbDistanceSquared(rbVec2(-1.0f, 1.0f), center);
    EXPECT_NEAR(pair->m_I, inertiaAboutCenter, 1e-4f);
    // GetInertia is taken about the body origin, so it adds m·|c|² = 4·0.625 = 2.5 to m_I, giving
    // about 10.667.
    EXPECT_NEAR(pair->GetInertia(), inertiaAboutCenter + 4.0f * rbDot(center, center), 1e-4f);
}

// Scenes whose contacts decide the answer run with the sequential contact solver and with the
// batched one (four constraints at a time, here for islands of any size), which must meet the
// same closed forms.
class ContactValidationTest : public testing::TestWithParam<bool> {};

TEST_P(ContactValidationTest, CollisionsWithoutGravityKeepMomentum) {
    struct Case {
        const char* name;
        bool boxes;
        float restitution;
        rbVec2 offset;  // of the second body's path, to make the hit glancing
    };
    const Case cases[] = {
        {"head-on circles, inelastic", false, 0.0f, rbVec2(0.0f, 0.0f)},
        {"glancing circles, bouncy", false, 0.8f, rbVec2(0.0f, 0.6f)},
        {"glancing boxes", true, 0.3f, rbVec2(0.0f, 0.7f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(rbVec2(0.0f, 0.0f));
        scene.world->SetBatchedContactSolver(GetParam(), 1);
        rbBody* a;
        rbBody* b;
        if (c.boxes) {
            a = scene.AddBox(rb_dynamicBody, rbVec2(-3.0f, 0.0f), 0.5f, 0.5f, 1.0f, 0.3f, c.restitution);
            b = scene.AddBox(rb_dynamicBody, rbVec2(3.0f, 0.0f) + c.offset, 0.5f, 0.5f, 2.5f, 0.3f,
                             c.restitution);
        } else {
            a = scene.AddCircle(rb_dynamicBody, rbVec2(-3.0f, 0.0f), 0.5f, 1.0f, 0.3f, c.restitution);
            b = scene.AddCircle(rb_dynamicBody, rbVec2(3.0f, 0.0f) + c.offset, 0.5f, 3.0f, 0.3f,
                                c.restitution);
        }
        // The bodies close at 10 m/s across a gap of about 5 m, so they meet in roughly half a
        // second, well within the 120 steps (2 s). The 0.5 m/s upward drift on a gives the total
        // momentum a y component, which must also be conserved.
        a->SetLinearVelocity(rbVec2(6.0f, 0.5f));
        b->SetLinearVelocity(rbVec2(-4.0f, 0.0f));
        rbVec2 before = Momentum(a, b);

        bool touched = false;
        // The flag latches because a contact can end before the loop does. With only two bodies,
        // the single contact in the list is theirs.
        for (int i = 0; i < 120; ++i) {
            scene.Step();
            rbContact* contact = scene.world->GetContactList();
            touched = touched || (contact != nullptr && contact->IsTouching());
        }
        ASSERT_TRUE(touched);
        rbVec2 after = Momentum(a, b);
        EXPECT_NEAR(after.x, before.x, 1e-3f);
        EXPECT_NEAR(after.y, before.y, 1e-3f);
        // They met and parted or stuck, but never pass through each other.
        EXPECT_LT(a->GetPosition().x, b->GetPosition().x);
    }
}

// Zero gravity means a perfectly elastic bounce returns the approach speed unchanged. The
// tolerance is 2% of the approach speed plus 1e-3, for example 0.121 at 6 m/s.
TEST_P(ContactValidationTest, RestitutionOnlyAboveTheVelocityThreshold) {
    struct Case {
        float approach;
        float expectedRebound;
    };
    // Restitution 1 on both surfaces; below 1 m/s the contact is treated as resting.
    const Case cases[] = {{0.5f, 0.0f}, {0.9f, 0.0f}, {2.0f, 2.0f}, {6.0f, 6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.approach);
        Scene scene(rbVec2(0.0f, 0.0f));
        scene.world->SetBatchedContactSolver(GetParam(), 1);
        // The ground box is centred at y = -0.5 with half-height 0.5, so its top is at y = 0. It
        // has no friction and restitution 1.
        scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 5.0f, 0.5f, 0.0f, 0.0f, 1.0f);
        // A radius of 0.5 at y = 0.6 leaves a 0.1 m gap. Even at 0.5 m/s the ball reaches the
        // ground in about 12 of the 30 steps.
        rbBody* ball = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 0.6f), 0.5f, 1.0f, 0.0f, 1.0f);
        ball->SetLinearVelocity(rbVec2(0.0f, -c.approach));
        scene.Step(30);
        EXPECT_NEAR(ball->GetLinearVelocity().y, c.expectedRebound, 0.02f * c.approach + 1e-3f);
    }
}

TEST_P(ContactValidationTest, FrictionOnInclinesThatHoldAndSlide) {
    struct Case {
        float friction;
        float expectedAcceleration;  // down the slope
    };
    // With sin 30° = 0.5 and cos 30° ≈ 0.866, friction 0.2 gives 15·(0.5 - 0.173) ≈ 4.902 m/s².
    // Friction 0.7 exceeds tan 30°, so the box stays put.
    const float slope = kPi / 6.0f;
    const float g = 15.0f;
    const Case cases[] = {
        {0.2f, g * (std::sin(slope) - 0.2f * std::cos(slope))},  // 4.902 m/s²
        {0.0f, g * std::sin(slope)},
        {0.7f, 0.0f},  // tan 30° = 0.577: it holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.friction);
        Scene scene;
        scene.world->SetBatchedContactSolver(GetParam(), 1);
        // The ground is turned by +30°, so it rises to the right. Its surface normal points
        // up-left and downhill points down-left.
        rbVec2 normal(-std::sin(slope), std::cos(slope));
        rbVec2 downhill(-std::cos(slope), -std::sin(slope));
        scene.AddBox(rb_staticBody, rbVec2(0.0f, 0.0f), 30.0f, 0.5f, 0.0f, c.friction, 0.0f, slope);
        // The ground's half-thickness and the box's half-size put the two centres 1.0 apart along
        // the normal. The factor 1.005 adds a 0.005 gap, so the box starts just above the slope,
        // already turned to lie flat on it.
        rbBody* box =
            scene.AddBox(rb_dynamicBody, 1.005f * normal, 0.5f, 0.5f, 1.0f, c.friction, 0.0f, slope);

        // The first 30 steps let the box land and settle. After that, the change in downhill speed
        // over the next 60 steps (one second) equals the acceleration.
        scene.Step(30);
        float v1 = rbDot(box->GetLinearVelocity(), downhill);
        scene.Step(60);
        float v2 = rbDot(box->GetLinearVelocity(), downhill);
        EXPECT_NEAR(v2 - v1, c.expectedAcceleration, 0.05f);
        EXPECT_NEAR(box->GetAngle(), slope, 0.01f) << "slid without tipping";
    }
}

TEST_P(ContactValidationTest, ColumnOfTenBoxesComesToRestAndSleeps) {
    Scene scene;
    scene.world->SetBatchedContactSolver(GetParam(), 1);
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 10.0f, 0.5f, 0.0f, 0.6f);
    std::vector<rbBody*> boxes;
    // The boxes are 1.02 apart, so they start with 0.02 gaps and must fall onto one another.
    for (int i = 0; i < 10; ++i) {
        boxes.push_back(scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.5f + 1.02f * i), 0.5f, 0.5f, 1.0f, 0.6f));
    }

    int steps = 0;
    auto allAsleep = [&] {
        for (rbBody* box : boxes) {
            if (box->IsAwake()) return false;
        }
        return true;
    };
    // The loop stops as soon as every box sleeps. The 600-step (10 s) limit keeps a stack that
    // never settles from looping forever.
    while (!allAsleep() && steps < 600) {
        scene.Step();
        ++steps;
    }
    EXPECT_TRUE(allAsleep()) << "still awake after " << steps << " steps";
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(boxes[i]->GetPosition().x, 0.0f, 0.01f);
        // Each box rests on the one below, skins of 0.02 overlapping by about the slop.
        EXPECT_NEAR(boxes[i]->GetPosition().y, 0.5f + 1.015f * i, 0.03f + 0.005f * i);
        EXPECT_NEAR(boxes[i]->GetAngle(), 0.0f, 0.01f);
    }
    // Asleep means no movement at all any more.
    rbVec2 top = boxes[9]->GetPosition();
    scene.Step(60);
    EXPECT_EQ(boxes[9]->GetPosition(), top);
}

TEST_P(ContactValidationTest, PyramidOfBase20StandsForTenSeconds) {
    Scene scene;
    scene.world->SetBatchedContactSolver(GetParam(), 1);
    scene.AddBox(rb_staticBody, rbVec2(0.0f, -0.5f), 40.0f, 0.5f, 0.0f, 0.6f);
    std::vector<rbBody*> boxes;
    std::vector<rbVec2> start;
    const int base = 20;
    for (int row = 0; row < base; ++row) {
        for (int i = 0; i < base - row; ++i) {
            // Row r holds 20 - r boxes spaced 1.1 apart and centred on x = 0, for example -10.45
            // to 10.45 in the bottom row. That leaves 0.1 gaps within a row, while rows sit
            // exactly 1 apart. The pyramid has 210 boxes in total.
            float x = -0.5f * (base - row - 1) * 1.1f + 1.1f * i;
            float y = 0.5f + 1.0f * row;
            boxes.push_back(scene.AddBox(rb_dynamicBody, rbVec2(x, y), 0.5f, 0.5f, 1.0f, 0.6f));
            start.push_back(rbVec2(x, y));
        }
    }
    // 600 steps make ten simulated seconds.
    scene.Step(600);
    // Standing: no box has slid, tipped or dropped out of its row. Rows rise slightly as the
    // overlapping skins of the initial stack are pushed apart.
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(boxes[i]->GetPosition().x, start[i].x, 0.1f);
        EXPECT_NEAR(boxes[i]->GetPosition().y, start[i].y, 0.4f);
        EXPECT_NEAR(boxes[i]->GetAngle(), 0.0f, 0.05f);
    }
}

// The game's water: density 0.7, linear drag 5, angular drag 2, surface at y = 0.
rbBuoyancyController* AddWater(Scene& scene) {
    // The normal (0, 1) with offset 0 puts the water surface on the line y = 0, with water below
    // it.
    rbBuoyancyControllerDef def;
    def.normal = rbVec2(0.0f, 1.0f);
    def.offset = 0.0f;
    def.density = 0.7f;
    def.linearDrag = 5.0f;
    def.angularDrag = 2.0f;
    // CreateController returns the base controller type. The buoyancy def makes the result a
    // buoyancy controller, so the static_cast is used to reach AddBody.
    return static_cast<rbBuoyancyController*>(scene.world->CreateController(&def));
}

TEST(ValidationTest, FloatingBoxSettlesWithItsDensityRatioSubmerged) {
    Scene scene;
    rbBuoyancyController* water = AddWater(scene);
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 1.0f), 0.5f, 0.5f, 0.5f);
    // Sleeping is turned off so the body keeps being simulated for all 600 steps, however slowly
    // it bobs.
    box->SetSleepingAllowed(false);
    water->AddBody(box);
    scene.Step(600);
    // Weight 0.5·15 against 0.7·15 per wet square metre: 5/7 of the unit box is under water.
    float submerged = 0.5f / 0.7f;
    // The centre sits at the top of the submerged part, 0.5 - 5/7 ≈ -0.214, when 5/7 of the unit
    // box is under water.
    EXPECT_NEAR(box->GetPosition().y, 0.5f - submerged, 0.01f);
    EXPECT_NEAR(box->GetLinearVelocity().y, 0.0f, 0.01f);
}

TEST(ValidationTest, SinkingBoxReachesItsTerminalSpeed) {
    Scene scene;
    rbBuoyancyController* water = AddWater(scene);
    // A unit box of density 1 has mass 1. Starting at y = -2, it is fully submerged from the first
    // step.
    rbBody* box = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, -2.0f), 0.5f, 0.5f, 1.0f);
    water->AddBody(box);
    scene.Step(180);
    // Weight 15 less buoyancy 10.5 balances a drag of 5·v.
    EXPECT_NEAR(box->GetLinearVelocity().y, -0.9f, 1e-3f);
    EXPECT_NEAR(box->GetLinearVelocity().x, 0.0f, 1e-5f);
}

TEST(ValidationTest, BulletsNeverTunnelThroughThinStaticEdges) {
    struct Case {
        rbVec2 velocity;
        float radius;
    };
    // Up to the 120 m/s that the per-step cap lets through, for balls and a small box.
    const Case cases[] = {
        {rbVec2(0.0f, -120.0f), 0.05f},
        {rbVec2(30.0f, -110.0f), 0.1f},
        {rbVec2(-70.0f, -90.0f), 0.25f},
        {rbVec2(0.0f, -60.0f), 0.0f},  // radius 0: a 0.1 box instead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocity.y);
        Scene scene;
        // An edge has no thickness, so only continuous collision can keep a fast body above it.
        scene.AddEdge(rbVec2(-200.0f, 0.0f), rbVec2(200.0f, 0.0f));
        rbBody* bullet = c.radius > 0.0f ? scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 3.0f), c.radius)
                                         : scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 3.0f), 0.05f, 0.05f);
        bullet->SetBullet(true);
        bullet->SetLinearVelocity(c.velocity);
        // The lowest point over all steps is tracked, not just the final position, because a body
        // could pass through and bounce back within one step.
        float lowest = bullet->GetPosition().y;
        for (int i = 0; i < 60; ++i) {
            scene.Step();
            lowest = std::min(lowest, bullet->GetPosition().y);
        }
        EXPECT_GT(lowest, 0.0f);
    }
}

TEST_P(ContactValidationTest, BulletDoesNotPassAThinDynamicPlank) {
    Scene scene(rbVec2(0.0f, 0.0f));
    scene.world->SetBatchedContactSolver(GetParam(), 1);
    // Half-thickness 0.03 makes a 10 × 0.06 plank of mass 60 at density 100. Zero gravity keeps
    // both bodies on the line of the shot.
    rbBody* plank = scene.AddBox(rb_dynamicBody, rbVec2(0.0f, 0.0f), 5.0f, 0.03f, 100.0f);
    rbBody* bullet = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 3.0f), 0.05f);
    bullet->SetBullet(true);
    bullet->SetLinearVelocity(rbVec2(0.0f, -120.0f));
    // At 120 m/s the ball moves 2 m per step, so it reaches the plank within two steps and would
    // cross it in one without continuous collision.
    scene.Step(30);
    EXPECT_GT(bullet->GetPosition().y, plank->GetPosition().y);
}

// Every float of every body, in body-list order.
std::vector<float> RunScene(bool batchedContacts) {
    Scene scene;
    scene.world->SetBatchedContactSolver(batchedContacts, 1);
    scene.AddEdge(rbVec2(-20.0f, 0.0f), rbVec2(20.0f, 0.0f));
    scene.AddBox(rb_staticBody, rbVec2(4.0f, 2.0f), 2.0f, 0.2f, 0.0f, 0.5f, 0.0f, 0.3f);
    rbBuoyancyController* water = AddWater(scene);
    // Thirty bodies: every third is a circle and the rest are boxes of varied size, density and
    // angle. Every fourth floats in the water, and every seventh is a bullet thrown down at 40
    // m/s. Body 0 is all three at once. The mix exercises contacts, buoyancy and continuous
    // collision together.
    for (int i = 0; i < 30; ++i) {
        rbBody* body = i % 3 == 0
                           ? scene.AddCircle(rb_dynamicBody, rbVec2(0.37f * i - 5.0f, 3.0f + 0.9f * i), 0.3f,
                                             1.0f, 0.4f, 0.3f)
                           : scene.AddBox(rb_dynamicBody, rbVec2(0.41f * i - 5.0f, 3.0f + 0.9f * i), 0.3f,
                                          0.2f + 0.01f * i, 0.6f + 0.05f * i, 0.5f, 0.1f, 0.1f * i);
        if (i % 4 == 0) {
            water->AddBody(body);
        }
        if (i % 7 == 0) {
            body->SetBullet(true);
            body->SetLinearVelocity(rbVec2(3.0f, -40.0f));
        }
    }
    scene.Step(300);
    std::vector<float> state;
    // The state is read in body-list order, which depends only on creation order, so both runs
    // line up entry by entry.
    for (rbBody* b = scene.world->GetBodyList(); b; b = b->GetNext()) {
        state.insert(state.end(),
                     {b->GetPosition().x, b->GetPosition().y, b->GetAngle(), b->GetLinearVelocity().x,
                      b->GetLinearVelocity().y, b->GetAngularVelocity()});
    }
    return state;
}

TEST_P(ContactValidationTest, TwoRunsOfOneSceneAreBitIdentical) {
    std::vector<float> first = RunScene(GetParam());
    std::vector<float> second = RunScene(GetParam());
    ASSERT_EQ(first.size(), second.size());
    // memcmp compares bit patterns, so it also catches differences that == would hide, such as -0
    // against 0. It also flags NaN, which never compares equal to itself.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

// false runs the sequential solver and true the batched one. The lambda names each instance in the
// test output.
INSTANTIATE_TEST_SUITE_P(Solvers, ContactValidationTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Batched" : "Sequential");
                         });

}  // namespace
