// The physics world: owner of the allocators, the contact manager with its broad phase, and the
// lists of bodies, joints and controllers. It creates and destroys them, advances the
// simulation by fixed steps (contacts, controllers, islands, continuous collision) and answers
// box queries and ray casts. Structural changes are refused while a step runs.
#pragma once

#include "physics/block_allocator.h"
#include "physics/contact_manager.h"
#include "physics/math.h"
#include "physics/stack_allocator.h"
#include "physics/time_step.h"

class rbBody;
class rbJoint;
class rbController;
class rbControllerDef;
class rbContactListener;
class rbQueryCallback;
class rbRayCastCallback;
struct rbBodyDef;
struct rbJointDef;

class rbWorld {
public:
    enum {
        e_newFixture = 0x0001,
        e_locked = 0x0002,
        e_clearForces = 0x0004,
        e_bulletChanged = 0x0008,
        // A body was marked for rbBody::TakeOutForUnusableShape.
        e_takeOutPending = 0x0010,
    };

    // A gravity that is not finite is taken as none (and reported).
    explicit rbWorld(const rbVec2& gravity);
    // Frees every body, fixture, contact, joint and controller at once; no listener is told.
    ~rbWorld();
    rbWorld(const rbWorld&) = delete;
    rbWorld& operator=(const rbWorld&) = delete;

    void SetContactListener(rbContactListener* listener);

    // Null while locked, and for a position, angle, velocity, damping or gravity scale that is
    // not finite.
    rbBody* CreateBody(const rbBodyDef* def);
    // Destroys the body's joints, contacts, controller attachments and fixtures; ignored while
    // locked. The world is locked while it runs: an EndContact listener cannot destroy bodies
    // from inside it.
    void DestroyBody(rbBody* body);
    // Null while locked, for an unknown joint kind, a missing body or a parameter that is not
    // finite.
    rbJoint* CreateJoint(const rbJointDef* def);
    // Ignored while locked.
    void DestroyJoint(rbJoint* joint);
    rbController* CreateController(rbControllerDef* def);

    void Step(float timeStep, int velocityIterations, int positionIterations);

    void QueryAABB(rbQueryCallback* callback, const rbAABB& aabb) const;
    void RayCast(rbRayCastCallback* callback, const rbVec2& point1, const rbVec2& point2) const;

    rbBody* GetBodyList() { return m_bodyList; }
    rbJoint* GetJointList() { return m_jointList; }
    rbController* GetControllerList() { return m_controllerList; }
    int GetBodyCount() const { return m_bodyCount; }
    int GetJointCount() const { return m_jointCount; }
    int GetControllerCount() const { return m_controllerCount; }
    int GetContactCount() const { return m_contactManager.m_contactCount; }
    rbContact* GetContactList() { return m_contactManager.m_contactList; }
    const rbVec2& GetGravity() const { return m_gravity; }
    // Ignored (and reported once) for a gravity that is not finite.
    void SetGravity(const rbVec2& gravity);
    bool IsLocked() const { return (m_flags & e_locked) == e_locked; }
    // Contact velocity iterations four constraints at a time, coloured so that the four share
    // no moving body (rbBatchedContactSolver), in islands of at least minContacts contacts
    // (smaller ones are solved sequentially, which costs less there), and likewise the plain
    // hinges of islands with at least rb_batchedMinHinges of them (rbBatchedHingeSolver). On by
    // default. It solves a large island's constraints in another order than the sequential
    // solver, so switching it gives other (equally valid, deterministic) results there; islands
    // below both thresholds come out the same either way.
    void SetBatchedContactSolver(bool flag, int minContacts = rb_batchedMinContacts) {
        m_batchedContacts = flag;
        m_batchedMinContacts = minContacts;
    }
    bool GetBatchedContactSolver() const { return m_batchedContacts; }

    // True when the world is locked, so that the call must be refused; the first refusal of
    // each operation is reported with what to do instead.
    bool RefuseWhileLocked(rbWorldCall call);
    // Reports, once per operation, a call refused for a value that is not finite, or (for
    // rb_callStep) a body that a step stopped because its state stopped being finite.
    void RefuseNonFinite(rbWorldCall call);

    rbBlockAllocator m_blockAllocator;
    rbStackAllocator m_stackAllocator;
    int m_flags;
    rbContactManager m_contactManager;
    rbBody* m_bodyList;
    rbJoint* m_jointList;
    rbController* m_controllerList;
    int m_bodyCount;
    int m_jointCount;
    int m_controllerCount;
    rbVec2 m_gravity;
    bool m_allowSleep;
    float m_inv_dt0;
    bool m_warmStarting;
    bool m_continuousPhysics;
    bool m_batchedContacts;
    int m_batchedMinContacts;

private:
    void Solve(const rbTimeStep& step);
    void SolveTOI(const rbTimeStep& step);
    // Lets the pair's next broad-phase search find the two bodies again.
    void RefindPairs(rbBody* bodyA, rbBody* bodyB);
    // Gathers the contacts that may have an impact event; returns their number.
    // The first gathering of a pass also gives every contact a fresh impact state.
    int CollectTOICandidates(bool resetImpacts);

    void DestroyJointUnlocked(rbJoint* joint);
    // Takes every marked body out of the broad phase and the simulation: its contacts and
    // proxies go, it stops where it is and is no longer active. Each is reported, naming it.
    void TakeOutBodiesWithUnusableShapes();

    rbContact** m_toiCandidates;
    int m_toiCandidateCapacity;
    // One bit per operation and kind of misuse already reported.
    unsigned m_reportedLocked;
    unsigned m_reportedNonFinite;
};
