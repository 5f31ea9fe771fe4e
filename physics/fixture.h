// Fixtures attach one shape to a body with its density, friction, restitution, collision filter
// and sensor flag, and own the broad-phase proxies of the shape's children.
#pragma once

#include <cstdint>

#include "physics/body.h"
#include "physics/math.h"
#include "physics/shape.h"

class rbBlockAllocator;
class rbBroadPhase;
class rbFixture;

struct rbFilter {
    uint16_t categoryBits = 0x0001;
    uint16_t maskBits = 0xFFFF;
    int16_t groupIndex = 0;
};

struct rbFixtureDef {
    const rbShape* shape = nullptr;
    void* userData = nullptr;
    float friction = 0.2f;
    float restitution = 0.0f;
    float density = 0.0f;
    bool isSensor = false;
    rbFilter filter;
};

// One shape child in the broad phase; its address is the proxy's payload there.
struct rbFixtureProxy {
    rbAABB aabb;
    rbFixture* fixture;
    int childIndex;
    int proxyId;
};

class rbFixture {
public:
    rbShape::Type GetType() const { return m_shape->GetType(); }
    rbShape* GetShape() { return m_shape; }
    const rbShape* GetShape() const { return m_shape; }
    rbBody* GetBody() { return m_body; }
    const rbBody* GetBody() const { return m_body; }
    rbFixture* GetNext() { return m_next; }
    bool IsSensor() const { return m_isSensor; }
    const rbFilter& GetFilterData() const { return m_filter; }
    float GetDensity() const { return m_density; }
    float GetFriction() const { return m_friction; }
    float GetRestitution() const { return m_restitution; }
    void* GetUserData() const { return m_userData; }
    void SetUserData(void* data) { m_userData = data; }

    bool TestPoint(const rbVec2& p) const { return m_shape->TestPoint(m_body->m_xf, p); }
    bool RayCast(rbRayCastOutput* output, const rbRayCastInput& input, int childIndex) const {
        return m_shape->RayCast(output, input, m_body->m_xf, childIndex);
    }

    void SetFilterData(const rbFilter& filter);
    // Makes the fixture's contacts and pairs pass the filters again at the next step.
    void Refilter();
    // Wakes the body when the flag changes.
    void SetSensor(bool sensor);

    void Create(rbBlockAllocator* allocator, rbBody* body, const rbFixtureDef* def);
    void Destroy(rbBlockAllocator* allocator);
    void CreateProxies(rbBroadPhase* broadPhase, const rbTransform& xf);
    void DestroyProxies(rbBroadPhase* broadPhase);
    // Moves the proxies so that they cover the shape at both transforms. False, with the proxies
    // left where they were, when a box is not finite: a shape written after its creation must
    // not put a box into the tree that overlaps every other.
    bool Synchronize(rbBroadPhase* broadPhase, const rbTransform& xf1, const rbTransform& xf2);

    float m_density = 0.0f;
    rbFixture* m_next = nullptr;
    rbBody* m_body = nullptr;
    rbShape* m_shape = nullptr;
    float m_friction = 0.0f;
    float m_restitution = 0.0f;
    rbFixtureProxy* m_proxies = nullptr;
    int m_proxyCount = 0;
    rbFilter m_filter;
    bool m_isSensor = false;
    void* m_userData = nullptr;
};
