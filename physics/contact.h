// Contacts: one per pair of fixture children whose fat boxes overlap and whose filters allow a
// collision. A contact holds the pair's manifold, the mixed friction and restitution, the
// conveyor tangent speed and the flags the solvers read. The concrete classes, one per pair of
// shape types, compute the manifold; a registry indexed by the two shape types creates them.
#pragma once

#include <cmath>
#include <cstdint>

#include "physics/collision.h"
#include "physics/fixture.h"
#include "physics/math.h"
#include "physics/shape.h"

class rbBody;
class rbContact;
class rbBlockAllocator;
class rbContactListener;

// Geometric mean: a slippery surface makes the pair slippery.
inline float rbMixFriction(float friction1, float friction2) {
    return sqrtf(friction1 * friction2);
}

// The bouncier surface wins.
inline float rbMixRestitution(float restitution1, float restitution2) {
    return restitution1 > restitution2 ? restitution1 : restitution2;
}

typedef rbContact* rbContactCreateFcn(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB,
                                      rbBlockAllocator* allocator);
typedef void rbContactDestroyFcn(rbContact* contact, rbBlockAllocator* allocator);

struct rbContactRegister {
    rbContactCreateFcn* createFcn;
    rbContactDestroyFcn* destroyFcn;
    bool primary;
};

// Node of one body's contact list.
struct rbContactEdge {
    rbBody* other;
    rbContact* contact;
    rbContactEdge* prev;
    rbContactEdge* next;
};

class rbContact {
public:
    enum {
        e_islandFlag = 0x0001,
        e_touchingFlag = 0x0002,
        e_enabledFlag = 0x0004,
        e_filterFlag = 0x0008,
        e_toiFlag = 0x0020,
    };

    virtual void Evaluate(rbManifold* manifold, const rbTransform& xfA, const rbTransform& xfB) = 0;
    virtual ~rbContact() {}

    rbManifold* GetManifold() { return &m_manifold; }
    const rbManifold* GetManifold() const { return &m_manifold; }
    void GetWorldManifold(rbWorldManifold* worldManifold) const;

    bool IsTouching() const { return (m_flags & e_touchingFlag) == e_touchingFlag; }
    // A contact disabled in the pre-solve event is skipped by the solvers for this step only.
    void SetEnabled(bool flag) {
        if (flag) {
            m_flags |= e_enabledFlag;
        } else {
            m_flags &= ~e_enabledFlag;
        }
    }
    bool IsEnabled() const { return (m_flags & e_enabledFlag) == e_enabledFlag; }

    rbContact* GetNext() { return m_next; }
    rbFixture* GetFixtureA() { return m_fixtureA; }
    const rbFixture* GetFixtureA() const { return m_fixtureA; }
    int GetChildIndexA() const { return m_indexA; }
    rbFixture* GetFixtureB() { return m_fixtureB; }
    const rbFixture* GetFixtureB() const { return m_fixtureB; }
    int GetChildIndexB() const { return m_indexB; }

    // The game may override the mixed friction of a live contact.
    void SetFriction(float friction) { m_friction = friction; }
    float GetFriction() const { return m_friction; }
    void ResetFriction() { m_friction = rbMixFriction(m_fixtureA->m_friction, m_fixtureB->m_friction); }
    float GetRestitution() const { return m_restitution; }
    void SetTangentSpeed(float speed) { m_tangentSpeed = speed; }
    float GetTangentSpeed() const { return m_tangentSpeed; }

    void FlagForFiltering() { m_flags |= e_filterFlag; }

    // Recomputes the manifold and the touching state, and tells the listener. boxesHoldShapes:
    // the bodies stand where their fixtures' proxy boxes were last computed (the contact pass
    // at the start of a step), so apart boxes mean apart shapes; not so at an impact time
    // between two poses, where a turning shape can stand outside both poses' boxes.
    void Update(rbContactListener* listener, bool boxesHoldShapes = false);

    // Null when the two shape types never collide.
    static rbContact* Create(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB,
                             rbBlockAllocator* allocator);
    static void Destroy(rbContact* contact, rbBlockAllocator* allocator);

    uint32_t m_flags;
    rbContact* m_prev;
    rbContact* m_next;
    rbContactEdge m_nodeA;
    rbContactEdge m_nodeB;
    rbFixture* m_fixtureA;
    rbFixture* m_fixtureB;
    int m_indexA;
    int m_indexB;
    rbManifold m_manifold;
    int m_toiCount;
    float m_toi;
    float m_friction;
    float m_restitution;
    float m_tangentSpeed;

protected:
    rbContact(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB);

private:
    static void InitializeRegisters();
    static void AddType(rbContactCreateFcn* createFcn, rbContactDestroyFcn* destroyFcn, rbShape::Type typeA,
                        rbShape::Type typeB);

    static rbContactRegister s_registers[rbShape::e_typeCount][rbShape::e_typeCount];
    static bool s_initialized;
};
