// Fixture set-up and teardown, and keeping its proxies and contacts in step with it.
#include "physics/fixture.h"

#include "physics/block_allocator.h"
#include "physics/broad_phase.h"
#include "physics/chain_shape.h"
#include "physics/circle_shape.h"
#include "physics/contact.h"
#include "physics/edge_shape.h"
#include "physics/polygon_shape.h"
#include "physics/world.h"

// Copies the definition and clones its shape, then reserves one proxy slot per shape child;
// nothing enters the broad phase until CreateProxies, so the proxy count stays 0.
void rbFixture::Create(rbBlockAllocator* allocator, rbBody* body, const rbFixtureDef* def) {
    m_userData = def->userData;
    m_friction = def->friction;
    m_restitution = def->restitution;
    m_filter = def->filter;
    m_isSensor = def->isSensor;
    m_density = def->density;
    m_next = nullptr;
    m_body = body;

    // The fixture owns the clone and frees it in Destroy; the definition's shape is not kept.
    m_shape = def->shape->Clone(allocator);

    int childCount = m_shape->GetChildCount();
    m_proxies = static_cast<rbFixtureProxy*>(allocator->Allocate(childCount * sizeof(rbFixtureProxy)));
    for (int i = 0; i < childCount; ++i) {
        m_proxies[i].fixture = nullptr;
        m_proxies[i].proxyId = rbBroadPhase::e_nullProxy;
    }
    m_proxyCount = 0;
}

void rbFixture::Destroy(rbBlockAllocator* allocator) {
    // The child count is read from the shape before it is freed, since it sizes the proxy array
    // being freed.
    int childCount = m_shape->GetChildCount();
    allocator->Free(m_proxies, childCount * sizeof(rbFixtureProxy));
    m_proxies = nullptr;

    // Each shape is destroyed and freed with the size of its concrete type, matching the block its
    // Clone allocated.
    switch (m_shape->m_type) {
        case rbShape::e_circle: {
            rbCircleShape* s = static_cast<rbCircleShape*>(m_shape);
            s->~rbCircleShape();
            allocator->Free(s, sizeof(rbCircleShape));
            break;
        }
        case rbShape::e_edge: {
            rbEdgeShape* s = static_cast<rbEdgeShape*>(m_shape);
            s->~rbEdgeShape();
            allocator->Free(s, sizeof(rbEdgeShape));
            break;
        }
        case rbShape::e_polygon: {
            rbPolygonShape* s = static_cast<rbPolygonShape*>(m_shape);
            s->~rbPolygonShape();
            allocator->Free(s, sizeof(rbPolygonShape));
            break;
        }
        case rbShape::e_chain: {
            rbChainShape* s = static_cast<rbChainShape*>(m_shape);
            s->~rbChainShape();
            allocator->Free(s, sizeof(rbChainShape));
            break;
        }
        default:
            break;
    }
    m_shape = nullptr;
}

void rbFixture::CreateProxies(rbBroadPhase* broadPhase, const rbTransform& xf) {
    // One proxy per shape child, each with its box at xf; the proxy's own address is handed to the
    // broad phase as its payload, so the proxy array must not move while the proxies live.
    m_proxyCount = m_shape->GetChildCount();
    for (int i = 0; i < m_proxyCount; ++i) {
        rbFixtureProxy* proxy = m_proxies + i;
        m_shape->ComputeAABB(&proxy->aabb, xf, i);
        proxy->proxyId = broadPhase->CreateProxy(proxy->aabb, proxy);
        proxy->fixture = this;
        proxy->childIndex = i;
    }
}

void rbFixture::DestroyProxies(rbBroadPhase* broadPhase) {
    for (int i = 0; i < m_proxyCount; ++i) {
        rbFixtureProxy* proxy = m_proxies + i;
        broadPhase->DestroyProxy(proxy->proxyId);
        // Ids are reset to the null proxy and the count to 0, so a second call destroys nothing.
        proxy->proxyId = rbBroadPhase::e_nullProxy;
    }
    m_proxyCount = 0;
}

bool rbFixture::Synchronize(rbBroadPhase* broadPhase, const rbTransform& xf1, const rbTransform& xf2) {
    for (int i = 0; i < m_proxyCount; ++i) {
        rbFixtureProxy* proxy = m_proxies + i;
        rbAABB aabb1, aabb2;
        // Each proxy's box is the union of its child's boxes at xf1 and xf2, so it covers the
        // whole move between them.
        m_shape->ComputeAABB(&aabb1, xf1, proxy->childIndex);
        m_shape->ComputeAABB(&aabb2, xf2, proxy->childIndex);
        // Both are checked: the combination's min and max can drop a NaN of one of them.
        if (!aabb1.lowerBound.IsValid() || !aabb1.upperBound.IsValid() || !aabb2.lowerBound.IsValid() ||
            !aabb2.upperBound.IsValid()) {
            return false;
        }
        proxy->aabb.Combine(aabb1, aabb2);
        // The displacement passed along is only that of the transforms' origins; rotation does not
        // enter it.
        rbVec2 displacement = xf2.p - xf1.p;
        broadPhase->MoveProxy(proxy->proxyId, proxy->aabb, displacement);
    }
    return true;
}

void rbFixture::SetFilterData(const rbFilter& filter) {
    m_filter = filter;
    // The new filter takes effect through Refilter at once.
    Refilter();
}

void rbFixture::Refilter() {
    // A fixture without a body has no contacts or proxies to flag.
    if (m_body == nullptr) {
        return;
    }

    // The body's contact list holds contacts of all its fixtures, so only those naming this
    // fixture on either side are flagged.
    for (rbContactEdge* edge = m_body->GetContactList(); edge; edge = edge->next) {
        rbContact* contact = edge->contact;
        if (contact->GetFixtureA() == this || contact->GetFixtureB() == this) {
            contact->FlagForFiltering();
        }
    }

    // The proxies are touched only when the body is in a world, since the broad phase lives in the
    // world's contact manager.
    rbWorld* world = m_body->GetWorld();
    if (world == nullptr) {
        return;
    }
    rbBroadPhase* broadPhase = &world->m_contactManager.m_broadPhase;
    for (int i = 0; i < m_proxyCount; ++i) {
        broadPhase->TouchProxy(m_proxies[i].proxyId);
    }
}

void rbFixture::SetSensor(bool sensor) {
    // Nothing happens, not even a wake, when the flag is unchanged.
    if (sensor != m_isSensor) {
        m_body->SetAwake(true);
        m_isSensor = sensor;
    }
}
