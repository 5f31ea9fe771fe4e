// An island: bodies joined by touching contacts and joints, solved together. Integrates
// velocities, runs the contact and joint solvers, integrates positions with speed caps, writes
// the results back, reports impulses and decides whether the island sleeps. A body whose state
// stops being finite is stopped where its step began, so that the value reaches no other body.
#pragma once

#include "physics/math.h"
#include "physics/time_step.h"

class rbBody;
class rbContact;
class rbJoint;
class rbStackAllocator;
class rbContactListener;
struct rbContactVelocityConstraint;

class rbIsland {
public:
    rbIsland(int bodyCapacity, int contactCapacity, int jointCapacity, rbStackAllocator* allocator,
             rbContactListener* listener);
    ~rbIsland();
    rbIsland(const rbIsland&) = delete;
    rbIsland& operator=(const rbIsland&) = delete;

    void Clear() {
        m_bodyCount = 0;
        m_contactCount = 0;
        m_jointCount = 0;
    }

    void Solve(const rbTimeStep& step, const rbVec2& gravity, bool allowSleep);
    void SolveTOI(const rbTimeStep& subStep, int toiIndexA, int toiIndexB);

    void Add(rbBody* body);
    void Add(rbContact* contact) { m_contacts[m_contactCount++] = contact; }
    void Add(rbJoint* joint) { m_joints[m_jointCount++] = joint; }

    // Post-solve events with the accumulated impulses of every contact.
    void Report(const rbContactVelocityConstraint* constraints);
    // The same from the manifolds, with each contact's solved point count.
    void Report(const unsigned char* pointCounts);
    // Zeroes a body whose state stopped being finite (velocities, force and torque) and reports
    // it once per world.
    static void Stop(rbBody* body, rbVec2* v, float* w);

    rbStackAllocator* m_allocator;
    rbContactListener* m_listener;
    rbBody** m_bodies;
    rbContact** m_contacts;
    rbJoint** m_joints;
    rbPosition* m_positions;
    rbVelocity* m_velocities;
    int m_bodyCount;
    int m_jointCount;
    int m_contactCount;
    int m_bodyCapacity;
    int m_contactCapacity;
    int m_jointCapacity;
};
