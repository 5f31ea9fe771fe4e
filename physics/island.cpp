// Island solving: the discrete step of one island and the sub-step of a time-of-impact event.
#include "physics/island.h"

#include <optional>

#include "physics/batched_contact_solver.h"
#include "physics/batched_hinge_solver.h"
#include "physics/body.h"
#include "physics/contact.h"
#include "physics/contact_solver.h"
#include "physics/joints/joint.h"
#include "physics/joints/revolute_joint.h"
#include "physics/stack_allocator.h"
#include "physics/world.h"
#include "physics/world_callbacks.h"

namespace {

// Caps the step's movement at rb_maxTranslation and its turn at rb_maxRotation, then moves.
void IntegratePosition(float h, rbVec2* c, float* a, rbVec2* v, float* w) {
    // The velocity itself is scaled, not only the move, so the capped speed carries into later
    // steps: with h = 0.01 and v = (300, 400) the move is 5 long, and a cap of 2 gives a ratio of
    // 0.4 and v = (120, 160).
    rbVec2 translation = h * *v;
    if (rbDot(translation, translation) > rb_maxTranslationSquared) {
        float ratio = rb_maxTranslation / translation.Length();
        *v *= ratio;
    }

    // The turn is capped the same way, using its absolute size so either direction is limited.
    float rotation = h * *w;
    if (rotation * rotation > rb_maxRotationSquared) {
        float ratio = rb_maxRotation / rbAbs(rotation);
        *w *= ratio;
    }

    *c += h * *v;
    *a += h * *w;
}

}  // namespace

// The five arrays are taken from the stack allocator in this order; the destructor frees them in
// reverse, as that last-in, first-out allocator requires.
rbIsland::rbIsland(int bodyCapacity, int contactCapacity, int jointCapacity, rbStackAllocator* allocator,
                   rbContactListener* listener) {
    m_bodyCapacity = bodyCapacity;
    m_contactCapacity = contactCapacity;
    m_jointCapacity = jointCapacity;
    m_bodyCount = 0;
    m_contactCount = 0;
    m_jointCount = 0;

    m_allocator = allocator;
    m_listener = listener;

    m_bodies = static_cast<rbBody**>(m_allocator->Allocate(bodyCapacity * sizeof(rbBody*)));
    m_contacts = static_cast<rbContact**>(m_allocator->Allocate(contactCapacity * sizeof(rbContact*)));
    m_joints = static_cast<rbJoint**>(m_allocator->Allocate(jointCapacity * sizeof(rbJoint*)));
    m_velocities = static_cast<rbVelocity*>(m_allocator->Allocate(bodyCapacity * sizeof(rbVelocity)));
    m_positions = static_cast<rbPosition*>(m_allocator->Allocate(bodyCapacity * sizeof(rbPosition)));
}

rbIsland::~rbIsland() {
    m_allocator->Free(m_positions);
    m_allocator->Free(m_velocities);
    m_allocator->Free(m_joints);
    m_allocator->Free(m_contacts);
    m_allocator->Free(m_bodies);
}

// Zeroes the solver's velocity and the body's accumulated force and torque, then passes
// rb_callStep to the world's RefuseNonFinite.
void rbIsland::Stop(rbBody* body, rbVec2* v, float* w) {
    v->SetZero();
    *w = 0.0f;
    body->m_force.SetZero();
    body->m_torque = 0.0f;
    body->GetWorld()->RefuseNonFinite(rb_callStep);
}

void rbIsland::Add(rbBody* body) {
    // The island index is the body's slot in m_bodies, m_positions and m_velocities; there is no
    // capacity check, so no more than bodyCapacity bodies may be added.
    body->m_islandIndex = m_bodyCount;
    m_bodies[m_bodyCount] = body;
    ++m_bodyCount;
}

void rbIsland::Solve(const rbTimeStep& step, const rbVec2& gravity, bool allowSleep) {
    float h = step.dt;

    // Copies each body's state into the solver arrays and records the step's starting pose in c0
    // and a0, which the fallback after solving restores.
    for (int i = 0; i < m_bodyCount; ++i) {
        rbBody* b = m_bodies[i];

        rbVec2 c = b->m_sweep.c;
        float a = b->m_sweep.a;
        rbVec2 v = b->m_linearVelocity;
        float w = b->m_angularVelocity;

        b->m_sweep.c0 = b->m_sweep.c;
        b->m_sweep.a0 = b->m_sweep.a;

        // Only dynamic bodies gain velocity from gravity, force and torque; other bodies keep the
        // velocity they have.
        if (b->m_type == rb_dynamicBody) {
            v += h * (b->m_gravityScale * gravity + b->m_invMass * b->m_force);
            w += h * b->m_invI * b->m_torque;

            // Implicit damping: stable for any coefficient and step.
            v *= 1.0f / (1.0f + h * b->m_linearDamping);
            // Example: with h = 0.01 and a damping of 10, both velocities are multiplied by 1 /
            // 1.1.
            w *= 1.0f / (1.0f + h * b->m_angularDamping);

            // A force, gravity scale, damping or mass written straight into the body can make
            // its velocity not finite; the solver would pass it to every body it touches.
            if (!v.IsValid() || !rbIsValid(w)) {
                Stop(b, &v, &w);
            }
        }

        m_positions[i].c = c;
        m_positions[i].SetAngle(a, b->m_xf.q);
        m_velocities[i].v = v;
        m_velocities[i].w = w;
    }

    // Joints read and write the same position and velocity arrays as the contacts, so their
    // results meet in one place.
    rbSolverData solverData;
    solverData.step = step;
    solverData.positions = m_positions;
    solverData.velocities = m_velocities;

    rbContactSolverDef contactSolverDef;
    contactSolverDef.step = step;
    contactSolverDef.contacts = m_contacts;
    contactSolverDef.count = m_contactCount;
    contactSolverDef.positions = m_positions;
    contactSolverDef.velocities = m_velocities;
    contactSolverDef.allocator = m_allocator;

    // In a batched island the batches alone hold the contact constraints: they take their
    // memory first and are filled one made constraint at a time, so the step's scratch never
    // keeps the constraints in both forms. They go before the position constraints come; the
    // listener's report then needs only each constraint's solved point count, kept below both.
    // An island without contacts (a body falling, floating or swinging free) makes no contact
    // solver at all.
    rbStackScratch solvedPoints(m_allocator);
    std::optional<rbBatchedContactSolver> batched;
    if (step.batchedContacts && m_contactCount > 0 && m_contactCount >= step.batchedMinContacts) {
        // Reserved before the batches so that, in stack order, it outlives them and still holds
        // the point counts for the report after the batches are released.
        solvedPoints.Allocate(m_contactCount);
        batched.emplace(m_contacts, m_contactCount, m_bodyCount, m_allocator);
        contactSolverDef.unstoredVelocityConstraints = true;
    }
    std::optional<rbContactSolver> contactSolver;
    // The contact solver is still made in a batched island: the batches are filled from it, and
    // position correction always runs through it.
    if (m_contactCount > 0) contactSolver.emplace(&contactSolverDef);
    if (batched) {
        // Batched warm starting replaces the contact solver's own, which is skipped in that case.
        batched->Fill(&*contactSolver);
        if (step.warmStarting) {
            batched->WarmStart();
        }
    } else if (contactSolver) {
        contactSolver->InitializeVelocityConstraints();
        if (step.warmStarting) {
            contactSolver->WarmStart();
        }
    }
    // Joints set up their constraints after the contacts have warm-started.
    for (int i = 0; i < m_jointCount; ++i) {
        m_joints[i]->InitVelocityConstraints(solverData);
    }

    // Made after the contact batches and gone before them: the stack allocator is last in,
    // first out.
    std::optional<rbBatchedHingeSolver> hinges;
    // Plain hinges are batched only when the batching switch is on and at least
    // step.batchedMinHinges of them are present.
    if (step.batchedContacts &&
        rbBatchedHingeSolver::CountPlainHinges(m_joints, m_jointCount) >= step.batchedMinHinges) {
        hinges.emplace(m_joints, m_jointCount, m_velocities, m_bodyCount, m_allocator);
    }
    for (int i = 0; i < step.velocityIterations; ++i) {
        // Each iteration solves batched hinges first, then the remaining joints, skipping those
        // the batch took, and contacts last.
        if (hinges) hinges->SolveVelocityConstraints();
        for (int j = 0; j < m_jointCount; ++j) {
            if (hinges && hinges->Takes(j)) continue;
            rbJoint* joint = m_joints[j];
            // A revolute joint that reports a plain velocity pass takes the point-only solve
            // instead of its full one.
            if (joint->m_type == e_revoluteJoint &&
                static_cast<rbRevoluteJoint*>(joint)->HasPlainVelocityPass()) {
                static_cast<rbRevoluteJoint*>(joint)->SolvePointVelocity(solverData);
            } else {
                joint->SolveVelocityConstraints(solverData);
            }
        }
        if (batched) {
            batched->SolveVelocityConstraints();
        } else if (contactSolver) {
            contactSolver->SolveVelocityConstraints();
        }
    }
    if (hinges) {
        // Hinge impulses are stored and the hinge batch released before the contact batches,
        // keeping the allocator's order.
        hinges->StoreImpulses();
        hinges.reset();
    }
    if (batched) {
        // The batches write the solved impulses into the manifolds and each contact's solved point
        // count into solvedPoints, which the report reads later.
        batched->StoreImpulsesInManifolds(solvedPoints.Bytes());
        batched.reset();
    } else if (contactSolver) {
        contactSolver->StoreImpulses();
    }

    // Positions move only after all velocity iterations, using the final, capped velocities.
    for (int i = 0; i < m_bodyCount; ++i) {
        IntegratePosition(h, &m_positions[i].c, &m_positions[i].a, &m_velocities[i].v, &m_velocities[i].w);
    }

    bool positionSolved = false;
    for (int i = 0; i < step.positionIterations; ++i) {
        // With no contacts the contact side counts as solved; iterations stop at the first pass
        // where contacts and every joint report done, and positionSolved then allows sleep.
        bool contactsOkay = !contactSolver || contactSolver->SolvePositionConstraints();

        bool jointsOkay = true;
        for (int j = 0; j < m_jointCount; ++j) {
            rbJoint* joint = m_joints[j];
            bool jointOkay;
            if (joint->m_type == e_revoluteJoint &&
                static_cast<rbRevoluteJoint*>(joint)->HasPlainPositionPass()) {
                // A revolute joint with a plain position pass takes the point-only correction.
                jointOkay = static_cast<rbRevoluteJoint*>(joint)->SolvePointPosition(solverData);
            } else {
                jointOkay = joint->SolvePositionConstraints(solverData);
            }
            // Every joint is still solved after one reports not done, because its call is made
            // before the and.
            jointsOkay = jointsOkay && jointOkay;
        }

        if (contactsOkay && jointsOkay) {
            positionSolved = true;
            break;
        }
    }

    // Results are written back to each body and its transform is brought up to date from the new
    // sweep.
    for (int i = 0; i < m_bodyCount; ++i) {
        rbBody* body = m_bodies[i];
        rbVec2 c = m_positions[i].c;
        float a = m_positions[i].a;
        rbVec2 v = m_velocities[i].v;
        float w = m_velocities[i].w;
        if (!c.IsValid() || !rbIsValid(a) || !v.IsValid() || !rbIsValid(w)) {
            // Where the step began, at rest: a state that is not finite never leaves the step.
            c = body->m_sweep.c0;
            a = body->m_sweep.a0;
            Stop(body, &v, &w);
        }
        body->m_sweep.c = c;
        body->m_sweep.a = a;
        body->m_linearVelocity = v;
        body->m_angularVelocity = w;
        body->SynchronizeTransform();
    }

    // A batched island reports from the counts in solvedPoints, any other island with contacts
    // from the contact solver's constraints; an island without contacts reports nothing.
    if (solvedPoints.Bytes()) {
        Report(solvedPoints.Bytes());
    } else if (contactSolver) {
        Report(contactSolver->m_velocityConstraints);
    }

    if (allowSleep) {
        // minSleepTime becomes the shortest rest time among the non-static bodies; an island of
        // static bodies alone keeps rb_maxFloat.
        float minSleepTime = rb_maxFloat;
        const float linTolSqr = rb_linearSleepTolerance * rb_linearSleepTolerance;
        const float angTolSqr = rb_angularSleepTolerance * rb_angularSleepTolerance;

        for (int i = 0; i < m_bodyCount; ++i) {
            rbBody* b = m_bodies[i];
            if (b->m_type == rb_staticBody) {
                continue;
            }
            // A body without auto-sleep, or turning or moving faster than its tolerance, resets
            // its own timer and pins minSleepTime to 0, which keeps the whole island awake.
            if ((b->m_flags & rbBody::e_autoSleepFlag) == 0 ||
                b->m_angularVelocity * b->m_angularVelocity > angTolSqr ||
                rbDot(b->m_linearVelocity, b->m_linearVelocity) > linTolSqr) {
                b->m_sleepTime = 0.0f;
                minSleepTime = 0.0f;
            } else {
                b->m_sleepTime += h;
                minSleepTime = rbMin(minSleepTime, b->m_sleepTime);
            }
        }

        // The island falls asleep as a whole, only when every non-static body has rested for
        // rb_timeToSleep and positions converged in this step.
        if (minSleepTime >= rb_timeToSleep && positionSolved) {
            for (int i = 0; i < m_bodyCount; ++i) {
                m_bodies[i]->SetAwake(false);
            }
        }
    }
}

void rbIsland::SolveTOI(const rbTimeStep& subStep, int toiIndexA, int toiIndexB) {
    // The solver arrays are filled from the sweeps' current poses, with each rotation built from
    // its angle.
    for (int i = 0; i < m_bodyCount; ++i) {
        rbBody* b = m_bodies[i];
        m_positions[i].c = b->m_sweep.c;
        m_positions[i].SetAngle(b->m_sweep.a, rbRot(b->m_sweep.a));
        m_velocities[i].v = b->m_linearVelocity;
        m_velocities[i].w = b->m_angularVelocity;
    }

    rbContactSolverDef contactSolverDef;
    contactSolverDef.contacts = m_contacts;
    contactSolverDef.count = m_contactCount;
    contactSolverDef.allocator = m_allocator;
    contactSolverDef.step = subStep;
    contactSolverDef.positions = m_positions;
    contactSolverDef.velocities = m_velocities;
    rbContactSolver contactSolver(&contactSolverDef);

    // Only the two impact bodies' overlap is corrected, stopping at the first pass that reports it
    // resolved or after positionIterations.
    for (int i = 0; i < subStep.positionIterations; ++i) {
        if (contactSolver.SolveTOIPositionConstraints(toiIndexA, toiIndexB)) {
            break;
        }
    }

    // The corrected positions are where the two bodies start the rest of the step.
    m_bodies[toiIndexA]->m_sweep.c0 = m_positions[toiIndexA].c;
    m_bodies[toiIndexA]->m_sweep.a0 = m_positions[toiIndexA].a;
    m_bodies[toiIndexB]->m_sweep.c0 = m_positions[toiIndexB].c;
    m_bodies[toiIndexB]->m_sweep.a0 = m_positions[toiIndexB].a;

    // The velocity solve here has no warm start and no joints: only the island's contacts act over
    // the sub-step.
    contactSolver.InitializeVelocityConstraints();
    for (int i = 0; i < subStep.velocityIterations; ++i) {
        contactSolver.SolveVelocityConstraints();
    }

    // Every body, not just the two impact bodies, is integrated over the sub-step.
    float h = subStep.dt;
    for (int i = 0; i < m_bodyCount; ++i) {
        rbVec2 c = m_positions[i].c;
        float a = m_positions[i].a;
        rbVec2 v = m_velocities[i].v;
        float w = m_velocities[i].w;
        IntegratePosition(h, &c, &a, &v, &w);
        rbBody* body = m_bodies[i];
        if (!c.IsValid() || !rbIsValid(a) || !v.IsValid() || !rbIsValid(w)) {
            // Back where the impact search found the body, at rest.
            c = body->m_sweep.c;
            a = body->m_sweep.a;
            // c0 and a0 are reset too, so the sweep holds the body still where it was found.
            body->m_sweep.c0 = c;
            body->m_sweep.a0 = a;
            Stop(body, &v, &w);
        }
        m_positions[i].c = c;
        m_positions[i].a = a;
        m_velocities[i].v = v;
        m_velocities[i].w = w;

        body->m_sweep.c = c;
        body->m_sweep.a = a;
        body->m_linearVelocity = v;
        body->m_angularVelocity = w;
        body->SynchronizeTransform();
    }

    // A time-of-impact sub-step always reports from the contact solver's constraints.
    Report(contactSolver.m_velocityConstraints);
}

// Takes the impulses from the manifolds and each contact's point count from the byte array, one
// byte per contact in island order.
void rbIsland::Report(const unsigned char* pointCounts) {
    if (m_listener == nullptr) {
        return;
    }
    // The manifolds hold the solved points' impulses, stored from the constraints.
    for (int i = 0; i < m_contactCount; ++i) {
        const rbManifold* manifold = m_contacts[i]->GetManifold();
        rbContactImpulse impulse;
        impulse.count = pointCounts[i];
        for (int j = 0; j < impulse.count; ++j) {
            impulse.normalImpulses[j] = manifold->points[j].normalImpulse;
            impulse.tangentImpulses[j] = manifold->points[j].tangentImpulse;
        }
        m_listener->PostSolve(m_contacts[i], &impulse);
    }
}

// Takes each contact's point count and impulses straight from its velocity constraint, which sits
// at the same index as the contact.
void rbIsland::Report(const rbContactVelocityConstraint* constraints) {
    if (m_listener == nullptr) {
        return;
    }
    for (int i = 0; i < m_contactCount; ++i) {
        rbContact* c = m_contacts[i];
        const rbContactVelocityConstraint* vc = constraints + i;

        rbContactImpulse impulse;
        impulse.count = vc->pointCount;
        for (int j = 0; j < vc->pointCount; ++j) {
            impulse.normalImpulses[j] = vc->points[j].normalImpulse;
            impulse.tangentImpulses[j] = vc->points[j].tangentImpulse;
        }
        m_listener->PostSolve(c, &impulse);
    }
}
