// Body construction, mass properties, type changes and moving the broad-phase proxies.
#include "physics/body.h"

#include <new>

#include "physics/chain_shape.h"
#include "physics/circle_shape.h"
#include "physics/contact.h"
#include "physics/edge_shape.h"
#include "physics/fixture.h"
#include "physics/joints/joint.h"
#include "physics/polygon_shape.h"
#include "physics/world.h"

namespace {

// Returns false at the first invalid point; a count of zero gives true.
bool PointsFinite(const rbVec2* points, int count) {
    for (int i = 0; i < count; ++i) {
        if (!points[i].IsValid()) {
            return false;
        }
    }
    return true;
}

// The radius is checked before any per-type data. For a polygon, the vertex count is range-checked
// before its arrays are read. A chain with no vertex array passes on its ghost vertices alone, and
// any other type passes.
bool ShapeFinite(const rbShape* shape) {
    if (!rbIsUsableRadius(shape->m_radius)) {
        return false;
    }
    switch (shape->GetType()) {
        case rbShape::e_circle:
            return static_cast<const rbCircleShape*>(shape)->m_p.IsValid();
        case rbShape::e_edge: {
            const auto* edge = static_cast<const rbEdgeShape*>(shape);
            return edge->m_vertex0.IsValid() && edge->m_vertex1.IsValid() && edge->m_vertex2.IsValid() &&
                   edge->m_vertex3.IsValid();
        }
        case rbShape::e_polygon: {
            const auto* polygon = static_cast<const rbPolygonShape*>(shape);
            return polygon->m_count >= 0 && polygon->m_count <= rb_maxPolygonVertices &&
                   polygon->m_centroid.IsValid() && PointsFinite(polygon->m_vertices, polygon->m_count) &&
                   PointsFinite(polygon->m_normals, polygon->m_count);
        }
        case rbShape::e_chain: {
            const auto* chain = static_cast<const rbChainShape*>(shape);
            return chain->m_prevVertex.IsValid() && chain->m_nextVertex.IsValid() &&
                   (chain->m_vertices == nullptr || PointsFinite(chain->m_vertices, chain->m_count));
        }
        default:
            return true;
    }
}

// A shape of finite numbers can still be so large that its mass or inertia overflows.
bool FixtureFinite(const rbFixtureDef* def) {
    if (!rbIsValid(def->density) || !rbIsValid(def->friction) || !rbIsValid(def->restitution) ||
        !ShapeFinite(def->shape)) {
        return false;
    }
    // A density of zero adds no mass, so ComputeMass is skipped for it.
    if (def->density == 0.0f) {
        return true;
    }
    rbMassData massData;
    def->shape->ComputeMass(&massData, def->density);
    return rbIsValid(massData.mass) && massData.center.IsValid() && rbIsValid(massData.I);
}

}  // namespace

// A dynamic body starts with a unit mass and zero inertia until ResetMassData counts its fixtures;
// any other type starts with zero mass. The sweep starts at the position with its local center at
// the origin.
rbBody::rbBody(const rbBodyDef* def, rbWorld* world) {
    m_flags = 0;
    if (def->bullet) {
        m_flags |= e_bulletFlag;
    }
    if (def->fixedRotation) {
        m_flags |= e_fixedRotationFlag;
    }
    if (def->allowSleep) {
        m_flags |= e_autoSleepFlag;
    }
    if (def->awake) {
        m_flags |= e_awakeFlag;
    }
    if (def->active) {
        m_flags |= e_activeFlag;
    }

    m_world = world;
    m_islandIndex = 0;

    m_xf.p = def->position;
    m_xf.q.Set(def->angle);

    m_sweep.localCenter.SetZero();
    m_sweep.c0 = m_xf.p;
    m_sweep.c = m_xf.p;
    m_sweep.a0 = def->angle;
    m_sweep.a = def->angle;
    m_sweep.alpha0 = 0.0f;

    m_jointList = nullptr;
    m_contactList = nullptr;
    m_controllerList = nullptr;
    m_prev = nullptr;
    m_next = nullptr;

    m_linearVelocity = def->linearVelocity;
    m_angularVelocity = def->angularVelocity;

    m_linearDamping = def->linearDamping;
    m_angularDamping = def->angularDamping;
    m_gravityScale = def->gravityScale;

    m_force.SetZero();
    m_torque = 0.0f;
    m_sleepTime = 0.0f;

    m_type = def->type;
    if (m_type == rb_dynamicBody) {
        m_mass = 1.0f;
        m_invMass = 1.0f;
    } else {
        m_mass = 0.0f;
        m_invMass = 0.0f;
    }
    m_I = 0.0f;
    m_invI = 0.0f;

    m_userData = def->userData;
    m_fixtureList = nullptr;
    m_fixtureCount = 0;
}

// Calls made while the world is locked, or that ask for the current type, do nothing.
// ResetMassData runs first, so a body turned static already has zero mass and its sweep centers at
// its position before its velocity is zeroed and its proxies are moved.
void rbBody::SetType(rbBodyType type) {
    if (m_world->RefuseWhileLocked(rb_callSetType) || m_type == type) {
        return;
    }

    m_type = type;
    ResetMassData();

    if (m_type == rb_staticBody) {
        m_linearVelocity.SetZero();
        m_angularVelocity = 0.0f;
        m_sweep.a0 = m_sweep.a;
        m_sweep.c0 = m_sweep.c;
        SynchronizeFixtures();
    }

    SetAwake(true);
    m_force.SetZero();
    m_torque = 0.0f;

    // Touching contacts report EndContact; a listener must not destroy bodies under this walk.
    m_world->m_flags |= rbWorld::e_locked;
    rbContactEdge* edge = m_contactList;
    while (edge) {
        rbContactEdge* next = edge->next;
        m_world->m_contactManager.Destroy(edge->contact);
        edge = next;
    }
    m_contactList = nullptr;
    m_world->m_flags &= ~rbWorld::e_locked;

    // Touching each proxy lets the broad phase pair the fixtures again, now that every contact of
    // the body has been destroyed.
    rbBroadPhase* broadPhase = &m_world->m_contactManager.m_broadPhase;
    for (rbFixture* f = m_fixtureList; f; f = f->m_next) {
        for (int i = 0; i < f->m_proxyCount; ++i) {
            broadPhase->TouchProxy(f->m_proxies[i].proxyId);
        }
    }
}

// Static and kinematic bodies get zero mass and inertia, and their sweep is placed on the body
// origin. For a dynamic body, masses and mass-weighted centers are summed over fixtures of nonzero
// density.
void rbBody::ResetMassData() {
    if (m_type == rb_staticBody || m_type == rb_kinematicBody) {
        m_mass = 0.0f;
        m_invMass = 0.0f;
        m_I = 0.0f;
        m_invI = 0.0f;
        m_sweep.localCenter.SetZero();
        m_sweep.c0 = m_xf.p;
        m_sweep.c = m_xf.p;
        m_sweep.a0 = m_sweep.a;
        ComputeExtents();
        return;
    }

    float mass = 0.0f;
    float inertia = 0.0f;
    rbVec2 localCenter(0.0f, 0.0f);
    for (rbFixture* f = m_fixtureList; f; f = f->m_next) {
        if (f->m_density == 0.0f) {
            continue;
        }
        rbMassData massData;
        f->m_shape->ComputeMass(&massData, f->m_density);
        mass += massData.mass;
        localCenter += massData.mass * massData.center;
        inertia += massData.I;
    }
    // Densities and shapes are public and can be written after their checks at creation; one
    // value that is not finite here would reach every body this one touches.
    if (!rbIsValid(mass) || !rbIsValid(inertia) || !localCenter.IsValid()) {
        // On a non-finite sum the body keeps its previous mass data.
        RefuseNonFinite(rb_callResetMassData);
        return;
    }

    float invMass = 1.0f;
    if (mass > 0.0f) {
        invMass = 1.0f / mass;
        localCenter *= invMass;
    } else {
        // No positive mass from the fixtures: a unit point mass at the origin.
        mass = 1.0f;
    }

    // The fixtures' inertia is about the body origin and is moved to the center of mass. For
    // example, a fixture sum of 10 with mass 4 and local center (1,0) gives 10 - 4 * 1 = 6, so
    // invI is 1/6. Fixed rotation, or no positive inertia, gives zero inertia and invI.
    float invI = 0.0f;
    if (inertia > 0.0f && (m_flags & e_fixedRotationFlag) == 0) {
        inertia -= mass * rbDot(localCenter, localCenter);
        invI = 1.0f / inertia;
    } else {
        inertia = 0.0f;
    }
    if (!rbIsValid(invMass) || !rbIsValid(invI) || !localCenter.IsValid()) {
        RefuseNonFinite(rb_callResetMassData);
        return;
    }
    m_mass = mass;
    m_invMass = invMass;
    m_I = inertia;
    m_invI = invI;

    rbVec2 oldCenter = m_sweep.c;
    m_sweep.localCenter = localCenter;
    m_sweep.c0 = m_sweep.c = rbMul(m_xf, m_sweep.localCenter);

    // Moving the center changes the linear velocity by w × (new center - old center). This keeps
    // the velocity of the body's points as it was, given the same angular velocity.
    m_linearVelocity += rbCross(m_angularVelocity, m_sweep.c - oldCenter);
    ComputeExtents();
}

// Computes, for each fixture, a lower bound on how far its surface lies from the shape's center
// and its farthest reach from the body's center of mass, each including the radius. It then keeps
// the smallest lower bound and the largest reach. For a polygon, the bound is the least distance
// from the centroid to an edge line, taken as no less than zero; for example, a square of
// half-width 1 with radius 0.01 gives 1.01. Circles, edges and chains use only their radius as the
// bound.
void rbBody::ComputeExtents() {
    const rbVec2 center = m_sweep.localCenter;
    float minExtent = rb_maxFloat;
    float maxExtent = 0.0f;
    for (rbFixture* f = m_fixtureList; f; f = f->m_next) {
        const rbShape* shape = f->m_shape;
        float radius = shape->m_radius;
        float shapeMin = radius;
        float farthest = 0.0f;
        switch (shape->GetType()) {
            case rbShape::e_circle: {
                farthest = (static_cast<const rbCircleShape*>(shape)->m_p - center).Length();
                break;
            }
            case rbShape::e_polygon: {
                const auto* polygon = static_cast<const rbPolygonShape*>(shape);
                float inner = rb_maxFloat;
                for (int i = 0; i < polygon->m_count; ++i) {
                    inner = rbMin(inner,
                                  rbDot(polygon->m_normals[i], polygon->m_vertices[i] - polygon->m_centroid));
                    farthest = rbMax(farthest, (polygon->m_vertices[i] - center).Length());
                }
                shapeMin = radius + rbMax(inner, 0.0f);
                break;
            }
            case rbShape::e_edge: {
                const auto* edge = static_cast<const rbEdgeShape*>(shape);
                farthest = rbMax((edge->m_vertex1 - center).Length(), (edge->m_vertex2 - center).Length());
                break;
            }
            case rbShape::e_chain: {
                const auto* chain = static_cast<const rbChainShape*>(shape);
                for (int i = 0; i < chain->m_count; ++i) {
                    farthest = rbMax(farthest, (chain->m_vertices[i] - center).Length());
                }
                break;
            }
            default:
                break;
        }
        minExtent = rbMin(minExtent, shapeMin);
        maxExtent = rbMax(maxExtent, farthest + radius);
    }
    // Without fixtures nothing can collide; 0 keeps such a body out of the shortcut anyway.
    m_minExtent = m_fixtureList ? minExtent : 0.0f;
    m_maxExtent = maxExtent;
}

// A definition with non-finite values is refused before any memory is taken. The fixture is built
// in place in the world's block allocator, gets broad-phase proxies only when the body is active,
// and is put at the head of the list. Only a fixture of positive density triggers a full mass
// reset; otherwise just the extents are updated.
rbFixture* rbBody::CreateFixture(const rbFixtureDef* def) {
    if (m_world->RefuseWhileLocked(rb_callCreateFixture)) {
        return nullptr;
    }
    if (!FixtureFinite(def)) {
        m_world->RefuseNonFinite(rb_callCreateFixture);
        return nullptr;
    }

    rbBlockAllocator* allocator = &m_world->m_blockAllocator;
    void* memory = allocator->Allocate(sizeof(rbFixture));
    rbFixture* fixture = new (memory) rbFixture;
    fixture->Create(allocator, this, def);

    if (m_flags & e_activeFlag) {
        fixture->CreateProxies(&m_world->m_contactManager.m_broadPhase, m_xf);
    }

    fixture->m_next = m_fixtureList;
    m_fixtureList = fixture;
    ++m_fixtureCount;
    fixture->m_body = this;

    if (fixture->m_density > 0.0f) {
        ResetMassData();
    } else {
        ComputeExtents();
    }

    m_world->m_flags |= rbWorld::e_newFixture;
    return fixture;
}

// Both ends of the sweep are set to the new pose, so the move is a jump with no swept motion. Each
// proxy is synchronized with the same transform as both its old and new pose. A fixture that fails
// marks the body rather than stopping the loop.
void rbBody::SetTransform(const rbVec2& position, float angle) {
    if (m_world->RefuseWhileLocked(rb_callSetTransform)) {
        return;
    }
    if (!position.IsValid() || !rbIsValid(angle)) {
        m_world->RefuseNonFinite(rb_callSetTransform);
        return;
    }

    m_xf.q.Set(angle);
    m_xf.p = position;

    m_sweep.c = rbMul(m_xf, m_sweep.localCenter);
    m_sweep.a = angle;
    m_sweep.c0 = m_sweep.c;
    m_sweep.a0 = angle;

    rbBroadPhase* broadPhase = &m_world->m_contactManager.m_broadPhase;
    for (rbFixture* f = m_fixtureList; f; f = f->m_next) {
        if (!f->Synchronize(broadPhase, m_xf, m_xf)) {
            TakeOutForUnusableShape();
        }
    }
}

// Always returns true, after reporting to the world.
bool rbBody::RefuseNonFinite(rbWorldCall call) {
    m_world->RefuseNonFinite(call);
    return true;
}

// Only a real change of the flag raises the world's e_bulletChanged flag.
void rbBody::SetBullet(bool flag) {
    uint16_t flags = flag ? (m_flags | e_bulletFlag) : (m_flags & ~e_bulletFlag);
    if (flags != m_flags) {
        m_flags = flags;
        // A step in progress gathers its continuous-collision pairs again.
        m_world->m_flags |= rbWorld::e_bulletChanged;
    }
}

// Zeroes the angular velocity and recomputes the mass data, so that invI becomes 0 when the flag
// is set and is recomputed from the fixtures when it is cleared.
void rbBody::SetFixedRotation(bool flag) {
    bool status = (m_flags & e_fixedRotationFlag) != 0;
    if (status == flag) {
        return;
    }
    if (flag) {
        m_flags |= e_fixedRotationFlag;
    } else {
        m_flags &= ~e_fixedRotationFlag;
    }
    m_angularVelocity = 0.0f;
    ResetMassData();
}

// Two non-dynamic bodies never collide. If several joints link the pair, any one of them with
// m_collideConnected false is enough to prevent collision.
bool rbBody::ShouldCollide(const rbBody* other) const {
    if (m_type != rb_dynamicBody && other->m_type != rb_dynamicBody) {
        return false;
    }
    for (rbJointEdge* edge = m_jointList; edge; edge = edge->next) {
        if (edge->other == other && !edge->joint->m_collideConnected) {
            return false;
        }
    }
    return true;
}

// The start transform is rebuilt from the sweep's start: the origin is c0 minus the local center
// rotated by a0. Each proxy is then synchronized from that transform to the current one.
void rbBody::SynchronizeFixtures() {
    rbTransform xf1;
    xf1.q.Set(m_sweep.a0);
    xf1.p = m_sweep.c0 - rbMul(xf1.q, m_sweep.localCenter);

    rbBroadPhase* broadPhase = &m_world->m_contactManager.m_broadPhase;
    for (rbFixture* f = m_fixtureList; f; f = f->m_next) {
        if (!f->Synchronize(broadPhase, xf1, m_xf)) {
            TakeOutForUnusableShape();
        }
    }
}

// Only sets the body's e_unusableShapeFlag and the world's e_takeOutPending flag.
void rbBody::TakeOutForUnusableShape() {
    m_flags |= e_unusableShapeFlag;
    m_world->m_flags |= rbWorld::e_takeOutPending;
}
