// World life cycle, the fixed step with its island search, continuous collision, queries and
// ray casts.
#include "physics/world.h"

#include <cstdio>
#include <new>

#include "physics/body.h"
#include "physics/collision.h"
#include "physics/contact.h"
#include "physics/controller.h"
#include "physics/distance.h"
#include "physics/fixture.h"
#include "physics/island.h"
#include "physics/joints/gear_joint.h"
#include "physics/joints/joint.h"
#include "physics/time_of_impact.h"
#include "physics/world_callbacks.h"

namespace {

struct WorldQueryWrapper {
    bool QueryCallback(int proxyId) {
        rbFixtureProxy* proxy = static_cast<rbFixtureProxy*>(broadPhase->GetUserData(proxyId));
        return callback->ReportFixture(proxy->fixture);
    }

    const rbBroadPhase* broadPhase;
    rbQueryCallback* callback;
};

struct WorldRayCastWrapper {
    float RayCastCallback(const rbRayCastInput& input, int proxyId) {
        rbFixtureProxy* proxy = static_cast<rbFixtureProxy*>(broadPhase->GetUserData(proxyId));
        rbFixture* fixture = proxy->fixture;
        rbRayCastOutput output;
        if (fixture->RayCast(&output, input, proxy->childIndex)) {
            float fraction = output.fraction;
            rbVec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
            return callback->ReportFixture(fixture, point, output.normal, fraction);
        }
        // No hit: the ray goes on unchanged.
        return input.maxFraction;
    }

    const rbBroadPhase* broadPhase;
    rbRayCastCallback* callback;
};

struct CallInfo {
    const char* name;
    // What the call does instead when the world is locked, or when a value is not finite.
    const char* refusedOutcome;
};

constexpr CallInfo s_calls[rb_callCount] = {
    {"rbWorld::CreateBody", "refused, it returns null"},
    {"rbWorld::DestroyBody", "ignored"},
    {"rbWorld::CreateJoint", "refused, it returns null"},
    {"rbWorld::DestroyJoint", "ignored"},
    {"rbBody::CreateFixture", "refused, it returns null"},
    {"rbBody::SetType", "ignored"},
    {"rbBody::SetTransform", "ignored, the body keeps its state"},
    {"rbBody::SetLinearVelocity", "ignored, the body keeps its state"},
    {"rbBody::SetAngularVelocity", "ignored, the body keeps its state"},
    {"rbBody::ApplyForce", "ignored, the body keeps its state"},
    {"rbBody::ApplyForceToCenter", "ignored, the body keeps its state"},
    {"rbBody::ApplyTorque", "ignored, the body keeps its state"},
    {"rbBody::ApplyLinearImpulse", "ignored, the body keeps its state"},
    {"rbWorld::SetGravity", "ignored, the world keeps its gravity"},
    {"SetMotorSpeed of a joint", "ignored, the joint keeps its speed"},
    {"rbBody::ResetMassData", "ignored, the body keeps the mass it had"},
    {"rbWorld::Step", "the body was stopped where the step began"},
};

bool Finite(float a, float b) {
    return rbIsValid(a) && rbIsValid(b);
}

bool Finite(const rbVec2& v) {
    return v.IsValid();
}

}  // namespace

bool rbWorld::RefuseWhileLocked(rbWorldCall call) {
    if (!IsLocked()) {
        return false;
    }
    unsigned bit = 1u << call;
    if ((m_reportedLocked & bit) == 0) {
        m_reportedLocked |= bit;
        char message[384];
        std::snprintf(message, sizeof message,
                      "%s called while the world is locked (inside Step, a contact listener or "
                      "controller it calls, or a body's destruction): %s. Record the change in the "
                      "callback and make it after Step returns. Reported once per world.",
                      s_calls[call].name, s_calls[call].refusedOutcome);
        rbReportMisuse(rb_lockedWorldMisuse, message);
    }
    return true;
}

void rbWorld::RefuseNonFinite(rbWorldCall call) {
    unsigned bit = 1u << call;
    if (m_reportedNonFinite & bit) {
        return;
    }
    m_reportedNonFinite |= bit;
    char message[512];
    if (call == rb_callStep) {
        std::snprintf(message, sizeof message,
                      "rbWorld::Step made a body's position, angle or velocity a value that is not a "
                      "finite number (from its own force, torque, gravity scale, damping or mass, or "
                      "the world's gravity, written directly): %s, at rest, so that the value cannot "
                      "spread to the bodies it touches. Check what was written into the body. "
                      "Reported once per world.",
                      s_calls[call].refusedOutcome);
    } else if (call == rb_callResetMassData) {
        std::snprintf(message, sizeof message,
                      "rbBody::ResetMassData computed a mass, centre of mass or rotational inertia that "
                      "is not a finite number (from a density or shape written into a fixture after "
                      "its creation): %s, so that the value cannot spread to the bodies it touches. "
                      "Check what was written into the fixture. Reported once per world.",
                      s_calls[call].refusedOutcome);
    } else {
        std::snprintf(message, sizeof message,
                      "%s was given a value that is not a finite number (a position, angle, velocity, "
                      "force, impulse, gravity, damping, shape, fixture or joint parameter, or a sum "
                      "of forces that overflows): %s, so that one bad value cannot spread to the "
                      "bodies it touches. Check the computation that produced it. Reported once per "
                      "world.",
                      s_calls[call].name, s_calls[call].refusedOutcome);
    }
    rbReportMisuse(rb_nonFiniteMisuse, message);
}

void rbWorld::TakeOutBodiesWithUnusableShapes() {
    if ((m_flags & e_takeOutPending) == 0) {
        return;
    }
    m_flags &= ~e_takeOutPending;
    static const char* const kBodyTypes[] = {"static", "kinematic", "dynamic"};
    static const char* const kShapeTypes[] = {"circle", "edge", "polygon", "chain"};
    // EndContact listeners run below; as in DestroyBody, they must not change the world.
    int lockedBefore = m_flags & e_locked;
    m_flags |= e_locked;
    for (rbBody* b = m_bodyList; b; b = b->m_next) {
        if ((b->m_flags & rbBody::e_unusableShapeFlag) == 0) {
            continue;
        }
        while (b->m_contactList) {
            m_contactManager.Destroy(b->m_contactList->contact);
        }
        int index = 0;
        const rbFixture* culprit = nullptr;
        for (rbFixture* f = b->m_fixtureList; f; f = f->m_next, ++index) {
            f->DestroyProxies(&m_contactManager.m_broadPhase);
            if (culprit == nullptr && !rbIsUsableRadius(f->m_shape->m_radius)) {
                culprit = f;
            }
        }
        b->m_flags &= ~(rbBody::e_unusableShapeFlag | rbBody::e_activeFlag);
        b->SetAwake(false);

        char shape[160];
        if (culprit) {
            std::snprintf(shape, sizeof shape, "its %s shape's radius is %g, which is not a usable size",
                          kShapeTypes[culprit->m_shape->m_type], culprit->m_shape->m_radius);
        } else {
            std::snprintf(shape, sizeof shape, "a shape of it has a point that is not finite");
        }
        char message[640];
        std::snprintf(message, sizeof message,
                      "rbWorld::Step took the %s body at (%g, %g) (user data %p) out of the world: %s "
                      "(written into the shape after its creation). The body no longer collides or "
                      "moves, so that the value cannot reach the bodies it touches. Check what was "
                      "written into its shapes.",
                      kBodyTypes[b->m_type], b->m_xf.p.x, b->m_xf.p.y, b->m_userData, shape);
        rbReportMisuse(rb_nonFiniteMisuse, message);
    }
    m_flags = (m_flags & ~e_locked) | lockedBefore;
}

void rbWorld::SetGravity(const rbVec2& gravity) {
    if (!gravity.IsValid()) {
        RefuseNonFinite(rb_callSetGravity);
        return;
    }
    m_gravity = gravity;
}

rbWorld::rbWorld(const rbVec2& gravity) {
    m_flags = e_clearForces;
    m_bodyList = nullptr;
    m_jointList = nullptr;
    m_controllerList = nullptr;
    m_bodyCount = 0;
    m_jointCount = 0;
    m_controllerCount = 0;
    m_gravity = gravity;
    m_allowSleep = true;
    m_inv_dt0 = 0.0f;
    m_warmStarting = true;
    m_continuousPhysics = true;
    m_batchedContacts = true;
    m_batchedMinContacts = rb_batchedMinContacts;
    m_contactManager.m_allocator = &m_blockAllocator;
    m_toiCandidates = nullptr;
    m_toiCandidateCapacity = 0;
    m_reportedLocked = 0;
    m_reportedNonFinite = 0;
    if (!gravity.IsValid()) {
        // A world cannot refuse to exist; it starts without gravity instead.
        m_gravity.SetZero();
        RefuseNonFinite(rb_callSetGravity);
    }
}

rbWorld::~rbWorld() {
    // Everything else lives in the block allocator's chunks and goes with them. The proxies go
    // with the broad phase, so they are not removed one by one.
    for (rbBody* b = m_bodyList; b; b = b->m_next) {
        for (rbFixture* f = b->m_fixtureList; f; f = f->m_next) {
            f->m_proxyCount = 0;
            f->Destroy(&m_blockAllocator);
        }
    }
    rbFree(m_toiCandidates);
}

void rbWorld::SetContactListener(rbContactListener* listener) {
    m_contactManager.m_contactListener = listener;
}

rbBody* rbWorld::CreateBody(const rbBodyDef* def) {
    if (RefuseWhileLocked(rb_callCreateBody)) {
        return nullptr;
    }
    if (!Finite(def->position) || !Finite(def->angle, def->angularVelocity) || !Finite(def->linearVelocity) ||
        !Finite(def->linearDamping, def->angularDamping) || !rbIsValid(def->gravityScale)) {
        RefuseNonFinite(rb_callCreateBody);
        return nullptr;
    }

    void* memory = m_blockAllocator.Allocate(sizeof(rbBody));
    rbBody* b = new (memory) rbBody(def, this);

    b->m_prev = nullptr;
    b->m_next = m_bodyList;
    if (m_bodyList) {
        m_bodyList->m_prev = b;
    }
    m_bodyList = b;
    ++m_bodyCount;
    return b;
}

void rbWorld::DestroyBody(rbBody* b) {
    if (RefuseWhileLocked(rb_callDestroyBody)) {
        return;
    }
    // Touching contacts report EndContact while their body is taken apart. A listener that
    // destroyed this body (or another one) from there would walk lists this loop is emptying,
    // over and over: the world is locked until the body is gone.
    m_flags |= e_locked;

    // Always take the list heads: destroying one joint may take others of this body with it.
    while (b->m_jointList) {
        DestroyJointUnlocked(b->m_jointList->joint);
    }

    while (b->m_contactList) {
        m_contactManager.Destroy(b->m_contactList->contact);
    }

    while (b->m_controllerList) {
        b->m_controllerList->controller->RemoveBody(b);
    }

    rbFixture* f = b->m_fixtureList;
    while (f) {
        rbFixture* next = f->m_next;
        f->DestroyProxies(&m_contactManager.m_broadPhase);
        f->Destroy(&m_blockAllocator);
        f->~rbFixture();
        m_blockAllocator.Free(f, sizeof(rbFixture));
        f = next;
    }
    b->m_fixtureList = nullptr;
    b->m_fixtureCount = 0;

    if (b->m_prev) {
        b->m_prev->m_next = b->m_next;
    }
    if (b->m_next) {
        b->m_next->m_prev = b->m_prev;
    }
    if (b == m_bodyList) {
        m_bodyList = b->m_next;
    }
    --m_bodyCount;

    b->~rbBody();
    m_blockAllocator.Free(b, sizeof(rbBody));
    m_flags &= ~e_locked;
}

rbJoint* rbWorld::CreateJoint(const rbJointDef* def) {
    if (RefuseWhileLocked(rb_callCreateJoint)) {
        return nullptr;
    }
    // A joint needs both bodies; linking a missing one would corrupt the lists.
    if (def->bodyA == nullptr || def->bodyB == nullptr) {
        return nullptr;
    }
    if (!rbJoint::IsFiniteDef(def)) {
        RefuseNonFinite(rb_callCreateJoint);
        return nullptr;
    }

    rbJoint* j = rbJoint::Create(def, &m_blockAllocator);
    if (j == nullptr) {
        return nullptr;
    }

    j->m_prev = nullptr;
    j->m_next = m_jointList;
    if (m_jointList) {
        m_jointList->m_prev = j;
    }
    m_jointList = j;
    ++m_jointCount;

    j->m_edgeA.joint = j;
    j->m_edgeA.other = j->m_bodyB;
    j->m_edgeA.prev = nullptr;
    j->m_edgeA.next = j->m_bodyA->m_jointList;
    if (j->m_bodyA->m_jointList) {
        j->m_bodyA->m_jointList->prev = &j->m_edgeA;
    }
    j->m_bodyA->m_jointList = &j->m_edgeA;

    j->m_edgeB.joint = j;
    j->m_edgeB.other = j->m_bodyA;
    j->m_edgeB.prev = nullptr;
    j->m_edgeB.next = j->m_bodyB->m_jointList;
    if (j->m_bodyB->m_jointList) {
        j->m_bodyB->m_jointList->prev = &j->m_edgeB;
    }
    j->m_bodyB->m_jointList = &j->m_edgeB;

    rbBody* bodyA = def->bodyA;
    rbBody* bodyB = def->bodyB;
    if (!def->collideConnected) {
        for (rbContactEdge* edge = bodyB->m_contactList; edge; edge = edge->next) {
            if (edge->other == bodyA) {
                edge->contact->FlagForFiltering();
            }
        }
    }

    return j;
}

void rbWorld::DestroyJoint(rbJoint* j) {
    if (RefuseWhileLocked(rb_callDestroyJoint)) {
        return;
    }
    DestroyJointUnlocked(j);
}

void rbWorld::DestroyJointUnlocked(rbJoint* j) {
    // A gear reads the bodies of the joints it couples every step, one of them linked to it
    // through nothing else; it goes with either joint. A gear takes the second body of each
    // joint it couples as its own, so it is linked on that body's joint list.
    for (rbJointEdge* edge = j->m_bodyB->m_jointList; edge;) {
        if (edge->joint->GetType() == e_gearJoint) {
            auto* gear = static_cast<rbGearJoint*>(edge->joint);
            if (gear->GetJoint1() == j || gear->GetJoint2() == j) {
                DestroyJointUnlocked(gear);
                edge = j->m_bodyB->m_jointList;
                continue;
            }
        }
        edge = edge->next;
    }

    bool collideConnected = j->m_collideConnected;

    if (j->m_prev) {
        j->m_prev->m_next = j->m_next;
    }
    if (j->m_next) {
        j->m_next->m_prev = j->m_prev;
    }
    if (j == m_jointList) {
        m_jointList = j->m_next;
    }

    rbBody* bodyA = j->m_bodyA;
    rbBody* bodyB = j->m_bodyB;
    bodyA->SetAwake(true);
    bodyB->SetAwake(true);

    if (j->m_edgeA.prev) {
        j->m_edgeA.prev->next = j->m_edgeA.next;
    }
    if (j->m_edgeA.next) {
        j->m_edgeA.next->prev = j->m_edgeA.prev;
    }
    if (&j->m_edgeA == bodyA->m_jointList) {
        bodyA->m_jointList = j->m_edgeA.next;
    }
    j->m_edgeA.prev = nullptr;
    j->m_edgeA.next = nullptr;

    if (j->m_edgeB.prev) {
        j->m_edgeB.prev->next = j->m_edgeB.next;
    }
    if (j->m_edgeB.next) {
        j->m_edgeB.next->prev = j->m_edgeB.prev;
    }
    if (&j->m_edgeB == bodyB->m_jointList) {
        bodyB->m_jointList = j->m_edgeB.next;
    }
    j->m_edgeB.prev = nullptr;
    j->m_edgeB.next = nullptr;

    rbJoint::Destroy(j, &m_blockAllocator);
    --m_jointCount;

    if (!collideConnected) {
        for (rbContactEdge* edge = bodyB->m_contactList; edge; edge = edge->next) {
            if (edge->other == bodyA) {
                edge->contact->FlagForFiltering();
            }
        }
        // The joint's contact was destroyed when the joint was made, and the broad phase only
        // reports pairs of proxies that moved: without this the pair would stay apart until
        // one of the bodies moved out of its fat box.
        RefindPairs(bodyA, bodyB);
    }
}

void rbWorld::RefindPairs(rbBody* bodyA, rbBody* bodyB) {
    // Every pair of a touched proxy is searched again, so one body's proxies suffice.
    int proxiesA = 0;
    int proxiesB = 0;
    for (rbFixture* f = bodyA->m_fixtureList; f; f = f->m_next) {
        proxiesA += f->m_proxyCount;
    }
    for (rbFixture* f = bodyB->m_fixtureList; f; f = f->m_next) {
        proxiesB += f->m_proxyCount;
    }
    rbBody* body = proxiesA <= proxiesB ? bodyA : bodyB;
    for (rbFixture* f = body->m_fixtureList; f; f = f->m_next) {
        for (int i = 0; i < f->m_proxyCount; ++i) {
            m_contactManager.m_broadPhase.TouchProxy(f->m_proxies[i].proxyId);
        }
    }
    // Search before the next step collides, as after a new fixture.
    m_flags |= e_newFixture;
}

rbController* rbWorld::CreateController(rbControllerDef* def) {
    rbController* controller = def->Create(&m_blockAllocator);
    controller->m_prev = nullptr;
    controller->m_next = m_controllerList;
    if (m_controllerList) {
        m_controllerList->m_prev = controller;
    }
    m_controllerList = controller;
    ++m_controllerCount;
    controller->m_world = this;
    return controller;
}

void rbWorld::Step(float dt, int velocityIterations, int positionIterations) {
    // A body marked outside a step (SetTransform) leaves before its box could pair.
    TakeOutBodiesWithUnusableShapes();
    if (m_flags & e_newFixture) {
        m_contactManager.FindNewContacts();
        m_flags &= ~e_newFixture;
    }

    m_flags |= e_locked;

    rbTimeStep step;
    step.dt = dt;
    step.velocityIterations = velocityIterations;
    step.positionIterations = positionIterations;
    step.inv_dt = dt > 0.0f ? 1.0f / dt : 0.0f;
    step.dtRatio = m_inv_dt0 * dt;
    step.warmStarting = m_warmStarting;
    step.batchedContacts = m_batchedContacts;
    step.batchedMinContacts = m_batchedMinContacts;

    m_contactManager.Collide();
    TakeOutBodiesWithUnusableShapes();

    if (step.dt > 0.0f) {
        Solve(step);
    }
    if (m_continuousPhysics && step.dt > 0.0f) {
        SolveTOI(step);
    }
    if (step.dt > 0.0f) {
        m_inv_dt0 = step.inv_dt;
    }

    // Marked by the impact pass, or by a listener writing a shape during the step.
    TakeOutBodiesWithUnusableShapes();

    if (m_flags & e_clearForces) {
        for (rbBody* body = m_bodyList; body; body = body->m_next) {
            body->m_force.SetZero();
            body->m_torque = 0.0f;
        }
    }

    m_flags &= ~e_locked;
}

void rbWorld::Solve(const rbTimeStep& step) {
    for (rbController* controller = m_controllerList; controller; controller = controller->m_next) {
        controller->Step(step);
    }

    rbIsland island(m_bodyCount, m_contactManager.m_contactCount, m_jointCount, &m_stackAllocator,
                    m_contactManager.m_contactListener);

    for (rbBody* b = m_bodyList; b; b = b->m_next) {
        b->m_flags &= ~rbBody::e_islandFlag;
    }
    // Contacts need no such pass: every island clears the marks of its contacts once solved
    // (below), and the impact pass leaves none set, so all are clear here. Walking the whole
    // contact list only to clear them cost a cache miss per contact.
    for (rbJoint* j = m_jointList; j; j = j->m_next) {
        j->m_islandFlag = false;
    }

    int stackSize = m_bodyCount;
    rbBody** stack = static_cast<rbBody**>(m_stackAllocator.Allocate(stackSize * sizeof(rbBody*)));
    for (rbBody* seed = m_bodyList; seed; seed = seed->m_next) {
        if (seed->m_flags & rbBody::e_islandFlag) {
            continue;
        }
        if (!seed->IsAwake() || !seed->IsActive()) {
            continue;
        }
        if (seed->m_type == rb_staticBody) {
            continue;
        }

        island.Clear();
        int stackCount = 0;
        stack[stackCount++] = seed;
        seed->m_flags |= rbBody::e_islandFlag;

        while (stackCount > 0) {
            rbBody* b = stack[--stackCount];
            island.Add(b);
            b->SetAwake(true);

            // Static bodies keep islands apart instead of joining them.
            if (b->m_type == rb_staticBody) {
                continue;
            }

            for (rbContactEdge* ce = b->m_contactList; ce; ce = ce->next) {
                rbContact* contact = ce->contact;
                if (contact->m_flags & rbContact::e_islandFlag) {
                    continue;
                }
                if (!contact->IsEnabled() || !contact->IsTouching()) {
                    continue;
                }
                if (contact->m_fixtureA->m_isSensor || contact->m_fixtureB->m_isSensor) {
                    continue;
                }

                island.Add(contact);
                contact->m_flags |= rbContact::e_islandFlag;

                rbBody* other = ce->other;
                if (other->m_flags & rbBody::e_islandFlag) {
                    continue;
                }
                stack[stackCount++] = other;
                other->m_flags |= rbBody::e_islandFlag;
            }

            for (rbJointEdge* je = b->m_jointList; je; je = je->next) {
                if (je->joint->m_islandFlag) {
                    continue;
                }
                rbBody* other = je->other;
                if (!other->IsActive()) {
                    continue;
                }

                island.Add(je->joint);
                je->joint->m_islandFlag = true;

                if (other->m_flags & rbBody::e_islandFlag) {
                    continue;
                }
                stack[stackCount++] = other;
                other->m_flags |= rbBody::e_islandFlag;
            }
        }

        island.Solve(step, m_gravity, m_allowSleep);

        for (int i = 0; i < island.m_bodyCount; ++i) {
            rbBody* b = island.m_bodies[i];
            if (b->m_type == rb_staticBody) {
                b->m_flags &= ~rbBody::e_islandFlag;
            }
        }
        // A contact is reached only from its non-static bodies, which belong to this island
        // alone, so no later island can meet its mark.
        for (int i = 0; i < island.m_contactCount; ++i) {
            island.m_contacts[i]->m_flags &= ~rbContact::e_islandFlag;
        }
    }
    m_stackAllocator.Free(stack);

    for (rbBody* b = m_bodyList; b; b = b->m_next) {
        if ((b->m_flags & rbBody::e_islandFlag) == 0) {
            continue;
        }
        if (b->m_type == rb_staticBody) {
            continue;
        }
        b->SynchronizeFixtures();
    }
    TakeOutBodiesWithUnusableShapes();

    m_contactManager.FindNewContacts();
}

void rbWorld::SolveTOI(const rbTimeStep& step) {
    rbIsland island(2 * rb_maxTOIContacts, rb_maxTOIContacts, 0, &m_stackAllocator,
                    m_contactManager.m_contactListener);

    for (rbBody* b = m_bodyList; b; b = b->m_next) {
        b->m_flags &= ~rbBody::e_islandFlag;
        b->m_sweep.alpha0 = 0.0f;
    }
    // Only a pair with a static or kinematic body or a bullet can have an impact event. The
    // search below runs again after every event, so it walks just those pairs, kept in the
    // order of the contact list (the first of equal impact times wins). New contacts or a
    // changed bullet flag make the list be gathered again.
    int candidateCount = CollectTOICandidates(true);
    int candidateSource = m_contactManager.m_contactCount;
    bool impacts = false;

    for (;;) {
        // The earliest impact among the eligible contacts.
        rbContact* minContact = nullptr;
        float minAlpha = 1.0f;

        for (int k = 0; k < candidateCount; ++k) {
            rbContact* c = m_toiCandidates[k];
            if (!c->IsEnabled()) {
                continue;
            }
            if (c->m_toiCount > rb_maxSubSteps) {
                continue;
            }

            float alpha = 1.0f;
            if (c->m_flags & rbContact::e_toiFlag) {
                alpha = c->m_toi;
            } else {
                rbFixture* fA = c->m_fixtureA;
                rbFixture* fB = c->m_fixtureB;
                if (fA->m_isSensor || fB->m_isSensor) {
                    continue;
                }

                rbBody* bA = fA->m_body;
                rbBody* bB = fB->m_body;
                rbBodyType typeA = bA->m_type;
                rbBodyType typeB = bB->m_type;

                bool activeA = bA->IsAwake() && typeA != rb_staticBody;
                bool activeB = bB->IsAwake() && typeB != rb_staticBody;
                if (!activeA && !activeB) {
                    continue;
                }

                // Two ordinary dynamic bodies are left to the discrete solver.
                bool collideA = bA->IsBullet() || typeA != rb_dynamicBody;
                bool collideB = bB->IsBullet() || typeB != rb_dynamicBody;
                if (!collideA && !collideB) {
                    continue;
                }

                // Bodies that each moved less than half their own thinnest width cannot have
                // passed through anything: the discrete step sees any overlap they made. Resting
                // and slow bodies, most of any scene, skip the costly search.
                if (bA->MovedLessThanItsSize() && bB->MovedLessThanItsSize()) {
                    c->m_toi = 1.0f;
                    c->m_flags |= rbContact::e_toiFlag;
                    continue;
                }

                // Bring both sweeps to a common start.
                float alpha0 = bA->m_sweep.alpha0;
                if (bA->m_sweep.alpha0 < bB->m_sweep.alpha0) {
                    alpha0 = bB->m_sweep.alpha0;
                    bA->m_sweep.Advance(alpha0);
                } else if (bB->m_sweep.alpha0 < bA->m_sweep.alpha0) {
                    alpha0 = bA->m_sweep.alpha0;
                    bB->m_sweep.Advance(alpha0);
                }

                rbTOIInput input;
                input.proxyA.Set(fA->m_shape, c->m_indexA);
                input.proxyB.Set(fB->m_shape, c->m_indexB);
                input.sweepA = bA->m_sweep;
                input.sweepB = bB->m_sweep;
                input.tMax = 1.0f;

                rbTOIOutput output;
                rbTimeOfImpact(&output, &input);

                float beta = output.t;
                if (output.state == rbTOIOutput::e_touching) {
                    alpha = rbMin(alpha0 + (1.0f - alpha0) * beta, 1.0f);
                } else {
                    alpha = 1.0f;
                }

                c->m_toi = alpha;
                c->m_flags |= rbContact::e_toiFlag;
            }

            if (alpha < minAlpha) {
                minContact = c;
                minAlpha = alpha;
            }
        }

        if (minContact == nullptr || 1.0f - 10.0f * rb_epsilon < minAlpha) {
            break;
        }

        rbFixture* fA = minContact->m_fixtureA;
        rbFixture* fB = minContact->m_fixtureB;
        rbBody* bA = fA->m_body;
        rbBody* bB = fB->m_body;

        rbSweep backup1 = bA->m_sweep;
        rbSweep backup2 = bB->m_sweep;

        bA->Advance(minAlpha);
        bB->Advance(minAlpha);

        minContact->Update(m_contactManager.m_contactListener);
        minContact->m_flags &= ~rbContact::e_toiFlag;
        ++minContact->m_toiCount;

        // A contact disabled at the impact (a one-way platform from below) lets the body pass.
        if (!minContact->IsEnabled() || !minContact->IsTouching()) {
            minContact->SetEnabled(false);
            bA->m_sweep = backup1;
            bB->m_sweep = backup2;
            bA->SynchronizeTransform();
            bB->SynchronizeTransform();
            continue;
        }

        bA->SetAwake(true);
        bB->SetAwake(true);

        island.Clear();
        island.Add(bA);
        island.Add(bB);
        island.Add(minContact);

        bA->m_flags |= rbBody::e_islandFlag;
        bB->m_flags |= rbBody::e_islandFlag;
        minContact->m_flags |= rbContact::e_islandFlag;

        rbBody* bodies[2] = {bA, bB};
        for (int i = 0; i < 2; ++i) {
            rbBody* body = bodies[i];
            if (body->m_type != rb_dynamicBody) {
                continue;
            }

            for (rbContactEdge* ce = body->m_contactList; ce; ce = ce->next) {
                if (island.m_bodyCount == island.m_bodyCapacity) {
                    break;
                }
                if (island.m_contactCount == island.m_contactCapacity) {
                    break;
                }

                rbContact* contact = ce->contact;
                if (contact->m_flags & rbContact::e_islandFlag) {
                    continue;
                }

                rbBody* other = ce->other;
                if (other->m_type == rb_dynamicBody && !body->IsBullet() && !other->IsBullet()) {
                    continue;
                }
                if (contact->m_fixtureA->m_isSensor || contact->m_fixtureB->m_isSensor) {
                    continue;
                }

                rbSweep backup = other->m_sweep;
                if ((other->m_flags & rbBody::e_islandFlag) == 0) {
                    other->Advance(minAlpha);
                }

                contact->Update(m_contactManager.m_contactListener);

                if (!contact->IsEnabled() || !contact->IsTouching()) {
                    other->m_sweep = backup;
                    other->SynchronizeTransform();
                    continue;
                }

                contact->m_flags |= rbContact::e_islandFlag;
                island.Add(contact);

                if (other->m_flags & rbBody::e_islandFlag) {
                    continue;
                }
                other->m_flags |= rbBody::e_islandFlag;
                if (other->m_type != rb_staticBody) {
                    other->SetAwake(true);
                }
                island.Add(other);
            }
        }

        rbTimeStep subStep;
        subStep.dt = (1.0f - minAlpha) * step.dt;
        subStep.inv_dt = 1.0f / subStep.dt;
        subStep.dtRatio = 1.0f;
        subStep.positionIterations = 20;
        subStep.velocityIterations = step.velocityIterations;
        subStep.warmStarting = false;
        island.SolveTOI(subStep, bA->m_islandIndex, bB->m_islandIndex);

        for (int i = 0; i < island.m_bodyCount; ++i) {
            rbBody* body = island.m_bodies[i];
            body->m_flags &= ~rbBody::e_islandFlag;
            if (body->m_type != rb_dynamicBody) {
                continue;
            }
            body->SynchronizeFixtures();

            // The body moved: its cached impact times are stale.
            for (rbContactEdge* ce = body->m_contactList; ce; ce = ce->next) {
                ce->contact->m_flags &= ~(rbContact::e_toiFlag | rbContact::e_islandFlag);
            }
        }

        m_contactManager.FindNewContactsOfMovedProxies();
        impacts = true;
        if (m_contactManager.m_contactCount != candidateSource || (m_flags & e_bulletChanged)) {
            candidateCount = CollectTOICandidates(false);
            candidateSource = m_contactManager.m_contactCount;
        }
    }

    // The waiting pairs of the bodies the events moved, which the searches above left for the
    // next full search, become contacts before the next step's contact pass.
    if (impacts) m_contactManager.FindNewContacts();
}

int rbWorld::CollectTOICandidates(bool resetImpacts) {
    m_flags &= ~e_bulletChanged;
    if (m_toiCandidateCapacity < m_contactManager.m_contactCount) {
        rbFree(m_toiCandidates);
        m_toiCandidateCapacity = m_contactManager.m_contactCount + m_contactManager.m_contactCount / 2;
        m_toiCandidates = static_cast<rbContact**>(rbAlloc(m_toiCandidateCapacity * sizeof(rbContact*)));
    }
    int count = 0;
    for (rbContact* c = m_contactManager.m_contactList; c; c = c->m_next) {
        // The pass's fresh start for every contact rides on this walk rather than on one of its
        // own: each walk of the list costs a cache miss per contact.
        if (resetImpacts) {
            c->m_flags &= ~(rbContact::e_toiFlag | rbContact::e_islandFlag);
            c->m_toiCount = 0;
            c->m_toi = 1.0f;
        }
        // Each body is named in the other body's edge, which lies in the contact itself: no
        // fixture need be loaded.
        const rbBody* bA = c->m_nodeB.other;
        const rbBody* bB = c->m_nodeA.other;
        if (bA->m_type != rb_dynamicBody || bB->m_type != rb_dynamicBody || bA->IsBullet() ||
            bB->IsBullet()) {
            m_toiCandidates[count++] = c;
        }
    }
    return count;
}

void rbWorld::QueryAABB(rbQueryCallback* callback, const rbAABB& aabb) const {
    WorldQueryWrapper wrapper;
    wrapper.broadPhase = &m_contactManager.m_broadPhase;
    wrapper.callback = callback;
    m_contactManager.m_broadPhase.Query(&wrapper, aabb);
}

void rbWorld::RayCast(rbRayCastCallback* callback, const rbVec2& point1, const rbVec2& point2) const {
    WorldRayCastWrapper wrapper;
    wrapper.broadPhase = &m_contactManager.m_broadPhase;
    wrapper.callback = callback;
    rbRayCastInput input;
    input.maxFraction = 1.0f;
    input.p1 = point1;
    input.p2 = point2;
    m_contactManager.m_broadPhase.RayCast(&wrapper, input);
}
