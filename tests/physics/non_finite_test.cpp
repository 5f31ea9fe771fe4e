// Values that are not finite numbers, at every door into the engine and from inside a step. One
// such value, let in, spreads to every body its body touches and, through a box that is not
// finite in the broad phase, to bodies far away: each case below runs beside a ball 50 m off
// that must move exactly as it does in a world without the bad value.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>

#include "physics/joints/distance_joint.h"
#include "physics/joints/gear_joint.h"
#include "physics/joints/prismatic_joint.h"
#include "physics/joints/pulley_joint.h"
#include "physics/joints/revolute_joint.h"
#include "physics/joints/rope_joint.h"
#include "physics/joints/weld_joint.h"
#include "tests/physics/scene.h"

namespace {

// Quiet NaN and positive infinity are the bad values; negative infinity is written -kInf.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A ground, a ball resting on it with a box beside it (the bodies a bad value would reach
// first), and a ball far away on the same ground.
struct Neighbourhood {
    Neighbourhood() {
        // The ground spans x from -15 to 65, so the ball, the box and the far ball all rest on the
        // same static body.
        scene.AddBox(rb_staticBody, rbVec2(25.0f, -0.5f), 40.0f, 0.5f);
        ball = scene.AddCircle(rb_dynamicBody, rbVec2(0.0f, 0.5f), 0.5f);
        box = scene.AddBox(rb_dynamicBody, rbVec2(1.0f, 0.5f), 0.5f, 0.5f);
        far = scene.AddCircle(rb_dynamicBody, rbVec2(50.0f, 2.0f), 0.5f);
        // The spin changes the far ball's angle every step, so comparing its angle with the
        // control catches any disturbance.
        far->SetAngularVelocity(-3.0f);
    }

    // Walks every body, including any a case added, and checks position, angle and both
    // velocities.
    void ExpectAllFinite() const {
        for (rbBody* b = scene.world->GetBodyList(); b; b = b->GetNext()) {
            EXPECT_TRUE(b->GetPosition().IsValid());
            EXPECT_TRUE(rbIsValid(b->GetAngle()));
            EXPECT_TRUE(b->GetLinearVelocity().IsValid());
            EXPECT_TRUE(rbIsValid(b->GetAngularVelocity()));
        }
    }

    Scene scene;
    rbBody* ball;
    rbBody* box;
    rbBody* far;
};

// One misuse case: what labels the trace, call is text the first report must contain, and apply
// makes the bad call.
struct Case {
    const char* what;
    // The call named in the report.
    const char* call;
    std::function<void(Neighbourhood&)> apply;
};

// Puts a dynamic body just above the ball and attaches the shape; every caller passes a bad value,
// so Attach is expected to return null.
rbBody* AddBodyWith(Neighbourhood& n, const rbShape& shape, float density = 1.0f, float friction = 0.2f,
                    float restitution = 0.0f) {
    rbBody* body = n.scene.AddBody(rb_dynamicBody, rbVec2(0.0f, 1.6f));
    EXPECT_EQ(Scene::Attach(body, shape, density, friction, restitution), nullptr);
    return body;
}

// A 1×1 box with its third vertex replaced, to carry a bad value into a polygon.
rbPolygonShape BoxWithCorner(rbVec2 corner) {
    rbPolygonShape box = MakeBox(0.5f, 0.5f);
    box.m_vertices[2] = corner;
    return box;
}

template <typename Def>
void ExpectJointRefused(Neighbourhood& n, Def def) {
    def.bodyA = n.ball;
    def.bodyB = n.box;
    EXPECT_EQ(n.scene.world->CreateJoint(&def), nullptr);
    EXPECT_EQ(n.scene.world->GetJointCount(), 0);
}

// A valid motorised hinge at the ball's and box's touching point (0.5, 0.5); each hinge case
// spoils one field of it.
rbRevoluteJointDef Hinge(Neighbourhood& n) {
    rbRevoluteJointDef def;
    def.Initialize(n.ball, n.box, rbVec2(0.5f, 0.5f));
    def.enableMotor = true;
    def.motorSpeed = 2.0f;
    def.maxMotorTorque = 10.0f;
    return def;
}

// A valid motorised slider along x between the same bodies, the base for the slider cases.
rbPrismaticJointDef Slider(Neighbourhood& n) {
    rbPrismaticJointDef def;
    def.Initialize(n.ball, n.box, rbVec2(0.5f, 0.5f), rbVec2(1.0f, 0.0f));
    def.enableMotor = true;
    def.motorSpeed = 1.0f;
    def.maxMotorForce = 10.0f;
    return def;
}

// Every door refuses the value, reports the first refusal of its call once, and leaves the
// bodies as if the call had not been made.
TEST(NonFiniteTest, EveryEntryRefusesAValueThatIsNotFinite) {
    const Case cases[] = {
        {"circle radius NaN", "rbBody::CreateFixture",
         [](Neighbourhood& n) { AddBodyWith(n, MakeCircle(kNaN)); }},
        {"circle radius 1e30 (its mass overflows)", "rbBody::CreateFixture",
         [](Neighbourhood& n) { AddBodyWith(n, MakeCircle(1e30f)); }},
        {"circle centre infinite", "rbBody::CreateFixture",
         [](Neighbourhood& n) { AddBodyWith(n, MakeCircle(0.5f, rbVec2(kInf, 0.0f))); }},
        {"polygon vertex NaN", "rbBody::CreateFixture",
         [](Neighbourhood& n) { AddBodyWith(n, BoxWithCorner(rbVec2(kNaN, 0.5f))); }},
        {"edge end infinite", "rbBody::CreateFixture",
         [](Neighbourhood& n) {
             rbEdgeShape edge;
             edge.Set(rbVec2(0.0f, 0.0f), rbVec2(-kInf, 1.0f));
             // The edge gets zero density since it has no area, leaving its infinite end as the
             // only fault.
             AddBodyWith(n, edge, 0.0f);
         }},
        {"density NaN", "rbBody::CreateFixture",
         [](Neighbourhood& n) { AddBodyWith(n, MakeCircle(0.5f), kNaN); }},
        {"friction infinite", "rbBody::CreateFixture",
         [](Neighbourhood& n) { AddBodyWith(n, MakeCircle(0.5f), 1.0f, kInf); }},
        {"restitution NaN", "rbBody::CreateFixture",
         [](Neighbourhood& n) { AddBodyWith(n, MakeCircle(0.5f), 1.0f, 0.2f, kNaN); }},
        {"gravity scale NaN", "rbWorld::CreateBody",
         [](Neighbourhood& n) {
             rbBodyDef def;
             def.type = rb_dynamicBody;
             def.gravityScale = kNaN;
             EXPECT_EQ(n.scene.world->CreateBody(&def), nullptr);
         }},
        {"linear damping infinite", "rbWorld::CreateBody",
         [](Neighbourhood& n) {
             rbBodyDef def;
             def.type = rb_dynamicBody;
             def.linearDamping = -kInf;
             EXPECT_EQ(n.scene.world->CreateBody(&def), nullptr);
         }},
        {"gravity (0, NaN)", "rbWorld::SetGravity",
         [](Neighbourhood& n) {
             n.scene.world->SetGravity(rbVec2(0.0f, kNaN));
             // The refused gravity leaves the world's -15 in place.
             EXPECT_EQ(n.scene.world->GetGravity().y, -15.0f);
         }},
        {"two forces of 3e38 to the centre", "rbBody::ApplyForceToCenter",
         [](Neighbourhood& n) {
             // Each force is finite, but their sum of 6e38 passes float's limit of about 3.4e38,
             // so the second call is refused and the first kept.
             n.ball->ApplyForceToCenter(rbVec2(3e38f, 0.0f));
             n.ball->ApplyForceToCenter(rbVec2(3e38f, 0.0f));
             EXPECT_EQ(n.ball->m_force.x, 3e38f);
             // Cleared so the steps that follow do not carry the huge force.
             n.ball->m_force.SetZero();
         }},
        {"two forces of 3e38 at a point", "rbBody::ApplyForce",
         [](Neighbourhood& n) {
             n.ball->ApplyForce(rbVec2(0.0f, 3e38f), n.ball->GetWorldCenter());
             n.ball->ApplyForce(rbVec2(0.0f, 3e38f), n.ball->GetWorldCenter());
             EXPECT_EQ(n.ball->m_force.y, 3e38f);
             n.ball->m_force.SetZero();
         }},
        {"a finite force whose torque overflows", "rbBody::ApplyForce",
         [](Neighbourhood& n) { n.ball->ApplyForce(rbVec2(0.0f, 3e38f), rbVec2(1e10f, 0.0f)); }},
        {"two torques of 3e38", "rbBody::ApplyTorque",
         [](Neighbourhood& n) {
             n.ball->ApplyTorque(-3e38f);
             n.ball->ApplyTorque(-3e38f);
             EXPECT_EQ(n.ball->m_torque, -3e38f);
             n.ball->m_torque = 0.0f;
         }},
        {"an impulse whose velocity overflows", "rbBody::ApplyLinearImpulse",
         [](Neighbourhood& n) { n.ball->ApplyLinearImpulse(rbVec2(3e38f, 3e38f), rbVec2(0.0f, 1e30f)); }},
        {"hinge motor speed NaN", "rbWorld::CreateJoint",
         [](Neighbourhood& n) {
             rbRevoluteJointDef def = Hinge(n);
             def.motorSpeed = kNaN;
             ExpectJointRefused(n, def);
         }},
        {"hinge motor torque infinite", "rbWorld::CreateJoint",
         [](Neighbourhood& n) {
             rbRevoluteJointDef def = Hinge(n);
             def.maxMotorTorque = kInf;
             ExpectJointRefused(n, def);
         }},
        {"hinge limit NaN", "rbWorld::CreateJoint",
         [](Neighbourhood& n) {
             rbRevoluteJointDef def = Hinge(n);
             def.enableLimit = true;
             def.lowerAngle = kNaN;
             ExpectJointRefused(n, def);
         }},
        {"slider motor force NaN", "rbWorld::CreateJoint",
         [](Neighbourhood& n) {
             rbPrismaticJointDef def = Slider(n);
             def.maxMotorForce = kNaN;
             ExpectJointRefused(n, def);
         }},
        {"slider axis infinite", "rbWorld::CreateJoint",
         [](Neighbourhood& n) {
             rbPrismaticJointDef def = Slider(n);
             def.localAxisA = rbVec2(kInf, 0.0f);
             ExpectJointRefused(n, def);
         }},
        {"distance joint anchor NaN", "rbWorld::CreateJoint",
         [](Neighbourhood& n) {
             rbDistanceJointDef def;
             def.localAnchorB = rbVec2(kNaN, 0.0f);
             ExpectJointRefused(n, def);
         }},
        {"pulley ratio NaN", "rbWorld::CreateJoint",
         [](Neighbourhood& n) {
             rbPulleyJointDef def;
             def.ratio = kNaN;
             ExpectJointRefused(n, def);
         }},
        {"rope length infinite", "rbWorld::CreateJoint",
         [](Neighbourhood& n) {
             rbRopeJointDef def;
             def.maxLength = kInf;
             ExpectJointRefused(n, def);
         }},
        {"weld spring NaN", "rbWorld::CreateJoint",
         [](Neighbourhood& n) {
             rbWeldJointDef def;
             def.frequencyHz = kNaN;
             ExpectJointRefused(n, def);
         }},
        {"gear ratio NaN", "rbWorld::CreateJoint",
         [](Neighbourhood& n) {
             rbRevoluteJointDef hingeDef = Hinge(n);
             rbPrismaticJointDef sliderDef = Slider(n);
             rbJoint* hinge = n.scene.world->CreateJoint(&hingeDef);
             // Two valid joints for the gear to couple; they are destroyed afterwards, so the
             // second run of apply starts from the same state.
             rbJoint* slider = n.scene.world->CreateJoint(&sliderDef);
             rbGearJointDef def;
             def.bodyA = n.ball;
             def.bodyB = n.box;
             def.joint1 = hinge;
             def.joint2 = slider;
             def.ratio = kNaN;
             EXPECT_EQ(n.scene.world->CreateJoint(&def), nullptr);
             n.scene.world->DestroyJoint(hinge);
             n.scene.world->DestroyJoint(slider);
         }},
        {"hinge SetMotorSpeed NaN", "SetMotorSpeed",
         [](Neighbourhood& n) {
             rbRevoluteJointDef def = Hinge(n);
             auto* hinge = static_cast<rbRevoluteJoint*>(n.scene.world->CreateJoint(&def));
             hinge->SetMotorSpeed(kNaN);
             // The refused setter keeps the speed of 2 that Hinge set.
             EXPECT_EQ(hinge->m_motorSpeed, 2.0f);
             n.scene.world->DestroyJoint(hinge);
         }},
        {"slider SetMotorSpeed infinite", "SetMotorSpeed",
         [](Neighbourhood& n) {
             rbPrismaticJointDef def = Slider(n);
             auto* slider = static_cast<rbPrismaticJoint*>(n.scene.world->CreateJoint(&def));
             slider->SetMotorSpeed(-kInf);
             // The refused setter keeps the speed of 1 that Slider set.
             EXPECT_EQ(slider->m_motorSpeed, 1.0f);
             n.scene.world->DestroyJoint(slider);
         }},
    };
    // A clean world stepped the same four times gives exact far-ball values and near-ball heights
    // to compare.
    Neighbourhood control;
    control.scene.Step(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // misuse gathers the reports raised while this case runs.
        MisuseRecorder misuse;
        Neighbourhood n;
        const int bodies = n.scene.world->GetBodyCount();
        c.apply(n);
        // Applied twice: the second refusal of the same call must not be reported again, so the
        // count stays 1.
        c.apply(n);
        ASSERT_EQ(misuse.Count(rb_nonFiniteMisuse), 1);
        // The report must name the refusing call.
        EXPECT_NE(misuse.reports[0].message.find(c.call), std::string::npos) << misuse.reports[0].message;

        // A refused body or fixture leaves at most an empty body behind, which has no box.
        EXPECT_LE(n.scene.world->GetBodyCount(), bodies + 2);
        n.scene.Step(4);
        n.ExpectAllFinite();
        // The far ball is compared exactly, since a bad box in the broad phase would disturb it.
        EXPECT_EQ(n.far->GetPosition(), control.far->GetPosition());
        EXPECT_EQ(n.far->GetAngle(), control.far->GetAngle());
        EXPECT_NEAR(n.ball->GetPosition().y, control.ball->GetPosition().y, 1e-3f);
    }
}

// What is written straight into a body or the world (the engine cannot refuse it) is caught
// by the step: the body stops where its step began, once reported, and touches nothing with it.
TEST(NonFiniteTest, AStepStopsABodyWhoseStateStopsBeingFinite) {
    const Case cases[] = {
        {"gravity scale NaN", "rbWorld::Step", [](Neighbourhood& n) { n.ball->m_gravityScale = kNaN; }},
        {"angular damping NaN", "rbWorld::Step", [](Neighbourhood& n) { n.ball->m_angularDamping = kNaN; }},
        {"force infinite", "rbWorld::Step", [](Neighbourhood& n) { n.ball->m_force = rbVec2(kInf, 0.0f); }},
        {"velocity infinite", "rbWorld::Step",
         [](Neighbourhood& n) { n.ball->m_linearVelocity = rbVec2(0.0f, -kInf); }},
    };
    Neighbourhood control;
    control.scene.Step(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MisuseRecorder misuse;
        Neighbourhood n;
        // One clean step first, so at is where the ball's next step begins.
        n.scene.Step();
        const rbVec2 at = n.ball->GetPosition();
        // Written straight into members, where no setter can refuse it.
        c.apply(n);
        // Two steps: the first meets the bad state and stops the ball, the second must raise no
        // further report.
        n.scene.Step(2);
        ASSERT_EQ(misuse.Count(rb_nonFiniteMisuse), 1);
        EXPECT_NE(misuse.reports[0].message.find(c.call), std::string::npos) << misuse.reports[0].message;
        n.ExpectAllFinite();
        // The ball stays within 0.05 of where that step began.
        EXPECT_LT((n.ball->GetPosition() - at).Length(), 0.05f);
        EXPECT_EQ(n.far->GetPosition(), control.far->GetPosition());
    }
}

// Densities and shapes are public: what is written into them after the fixture was checked is
// caught where the mass is computed, and the body keeps the mass it had. A density is used
// nowhere else, so the bodies around move as if it had not been written; a shape that is not
// finite still reaches the collision, where the step guards it (below).
TEST(NonFiniteTest, MassDataThatIsNotFiniteIsRefusedWhereItIsComputed) {
    struct MassCase {
        const char* what;
        std::function<void(Neighbourhood&)> apply;
        // True when the write reaches only the mass, so stepping afterwards must match the
        // control; shape writes still reach the collision and are tested below.
        bool onlyTheDensity;
    };
    const MassCase cases[] = {
        {"density NaN", [](Neighbourhood& n) { n.box->GetFixtureList()->m_density = kNaN; }, true},
        {"density infinite", [](Neighbourhood& n) { n.box->GetFixtureList()->m_density = kInf; }, true},
        {"density minus infinite", [](Neighbourhood& n) { n.ball->GetFixtureList()->m_density = -kInf; },
         true},
        {"circle radius NaN", [](Neighbourhood& n) { n.ball->GetFixtureList()->GetShape()->m_radius = kNaN; },
         false},
        {"circle centre infinite",
         [](Neighbourhood& n) {
             static_cast<rbCircleShape*>(n.ball->GetFixtureList()->GetShape())->m_p = rbVec2(kInf, 0.0f);
         },
         false},
    };
    Neighbourhood control;
    control.scene.Step(4);
    for (const MassCase& c : cases) {
        SCOPED_TRACE(c.what);
        MisuseRecorder misuse;
        Neighbourhood n;
        // Masses and inertias taken before the write must survive the refused recompute.
        const float ballMass = n.ball->GetMass(), boxMass = n.box->GetMass();
        const float ballInertia = n.ball->GetInertia(), boxInertia = n.box->GetInertia();
        c.apply(n);
        // Both bodies are recomputed twice, yet only the first refusal may be reported.
        for (int call = 0; call < 2; ++call) {
            n.ball->ResetMassData();
            n.box->ResetMassData();
        }
        ASSERT_EQ(misuse.Count(rb_nonFiniteMisuse), 1);
        EXPECT_NE(misuse.reports[0].message.find("rbBody::ResetMassData"), std::string::npos)
            << misuse.reports[0].message;
        EXPECT_EQ(n.ball->GetMass(), ballMass);
        EXPECT_EQ(n.box->GetMass(), boxMass);
        EXPECT_EQ(n.ball->GetInertia(), ballInertia);
        EXPECT_EQ(n.box->GetInertia(), boxInertia);
        EXPECT_TRUE(n.ball->GetWorldCenter().IsValid());
        EXPECT_TRUE(n.box->GetWorldCenter().IsValid());
        // Shape cases stop here, before any step.
        if (!c.onlyTheDensity) continue;
        n.scene.Step(4);
        n.ExpectAllFinite();
        EXPECT_EQ(n.far->GetPosition(), control.far->GetPosition());
        EXPECT_EQ(n.far->GetAngle(), control.far->GetAngle());
        EXPECT_NEAR(n.ball->GetPosition().y, control.ball->GetPosition().y, 1e-3f);
    }
}

// A radius written after the fixture's checks reaches the collision before any mass is computed:
// the step takes its body out of the world (no box in the broad phase, no contacts, no motion),
// says which body and which radius, and every other body moves on. Before, the ball's contacts
// stopped the box, and its box, overlapping every other, stopped even the ball 50 m away.
TEST(NonFiniteTest, AStepTakesOutABodyWhoseRadiusWasWrittenUnusable) {
    struct RadiusCase {
        const char* what;
        const char* named;  // the body type, shape type and radius the report gives
        std::function<rbBody*(Neighbourhood&)> apply;
    };
    const RadiusCase cases[] = {
        {"radius NaN of a ball in contact", "dynamic body at|circle shape's radius is nan",
         [](Neighbourhood& n) {
             n.ball->GetFixtureList()->GetShape()->m_radius = kNaN;
             return n.ball;
         }},
        {"radius infinite of a ball in contact", "circle shape's radius is inf",
         [](Neighbourhood& n) {
             n.ball->GetFixtureList()->GetShape()->m_radius = kInf;
             return n.ball;
         }},
        {"box skin whose square overflows", "polygon shape's radius is 1e+20",
         [](Neighbourhood& n) {
             // 1e20 is finite, but its square, 1e40, exceeds the float range.
             n.box->GetFixtureList()->GetShape()->m_radius = 1e20f;
             return n.box;
         }},
        {"radius NaN of a ball falling free", "circle shape's radius is nan",
         [](Neighbourhood& n) {
             // Dropped at (20, 8), apart from the others, to cover a body with no contacts yet.
             rbBody* drop = n.scene.AddCircle(rb_dynamicBody, rbVec2(20.0f, 8.0f), 0.5f);
             drop->GetFixtureList()->GetShape()->m_radius = kNaN;
             return drop;
         }},
        {"radius NaN, then the body moved by hand", "circle shape's radius is nan",
         [](Neighbourhood& n) {
             n.ball->GetFixtureList()->GetShape()->m_radius = kNaN;
             // Moving the body by hand after the write must still be caught by the next step.
             n.ball->SetTransform(n.ball->GetPosition() + rbVec2(0.0f, 0.1f), 0.0f);
             return n.ball;
         }},
    };
    Neighbourhood control;
    // 40 steps: the 2 before the write, the 1 that catches it and the 37 after.
    control.scene.Step(40);
    for (const RadiusCase& c : cases) {
        SCOPED_TRACE(c.what);
        MisuseRecorder misuse;
        Neighbourhood n;
        // Two clean steps first, so the ball and box are in contact when the radius is written.
        n.scene.Step(2);
        rbBody* bad = c.apply(n);
        n.scene.Step();
        ASSERT_EQ(misuse.Count(rb_nonFiniteMisuse), 1);
        const std::string& message = misuse.reports[0].message;
        char at[64];
        // The report gives the bad body's position; the test rebuilds that text with %g to look
        // for it.
        std::snprintf(at, sizeof at, "at (%g, %g)", bad->GetPosition().x, bad->GetPosition().y);
        EXPECT_NE(message.find(at), std::string::npos) << message;
        // Splits named at each '|' and requires every piece, so the first case needs both "dynamic
        // body at" and "circle shape's radius is nan".
        for (std::string named = c.named; !named.empty();) {
            const size_t bar = named.find('|');
            EXPECT_NE(message.find(named.substr(0, bar)), std::string::npos) << message;
            named = bar == std::string::npos ? "" : named.substr(bar + 1);
        }

        // Being taken out leaves the body inactive, with no broad-phase box and no contacts.
        EXPECT_FALSE(bad->IsActive());
        const rbVec2 left = bad->GetPosition();
        n.scene.Step(37);
        // 37 more steps raise no second report, and the body stays where it was left.
        EXPECT_EQ(misuse.reports.size(), 1u);
        EXPECT_EQ(bad->GetPosition(), left);
        n.ExpectAllFinite();
        EXPECT_EQ(n.far->GetPosition(), control.far->GetPosition());
        EXPECT_EQ(n.far->GetAngle(), control.far->GetAngle());
        // The other of ball and box must move like its twin in the control.
        rbBody* neighbour = bad == n.box ? n.ball : n.box;
        rbBody* controlNeighbour = bad == n.box ? control.ball : control.box;
        EXPECT_NEAR(neighbour->GetPosition().y, controlNeighbour->GetPosition().y, 1e-2f);
        // It still has contacts, so it was not taken out along with the bad body.
        EXPECT_NE(neighbour->GetContactList(), nullptr);
    }
}

}  // namespace
