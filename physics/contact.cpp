// Contact registry, creation and destruction, and the per-step update of a contact.
#include "physics/contact.h"

#include "physics/block_allocator.h"
#include "physics/body.h"
#include "physics/chain_and_circle_contact.h"
#include "physics/chain_and_polygon_contact.h"
#include "physics/circle_contact.h"
#include "physics/edge_and_circle_contact.h"
#include "physics/edge_and_polygon_contact.h"
#include "physics/polygon_and_circle_contact.h"
#include "physics/polygon_contact.h"
#include "physics/world_callbacks.h"

// Indexed by the first and second shape type. Pairs that are never registered keep a null
// createFcn, because the array is zero-initialized as a static.
rbContactRegister rbContact::s_registers[rbShape::e_typeCount][rbShape::e_typeCount];
bool rbContact::s_initialized = false;

// Registers each supported pair in one order only; AddType fills in the mirrored cell. Pairs such
// as edge with edge or chain with chain stay empty.
void rbContact::InitializeRegisters() {
    AddType(rbCircleContact::Create, rbCircleContact::Destroy, rbShape::e_circle, rbShape::e_circle);
    AddType(rbPolygonAndCircleContact::Create, rbPolygonAndCircleContact::Destroy, rbShape::e_polygon,
            rbShape::e_circle);
    AddType(rbPolygonContact::Create, rbPolygonContact::Destroy, rbShape::e_polygon, rbShape::e_polygon);
    AddType(rbEdgeAndCircleContact::Create, rbEdgeAndCircleContact::Destroy, rbShape::e_edge,
            rbShape::e_circle);
    AddType(rbEdgeAndPolygonContact::Create, rbEdgeAndPolygonContact::Destroy, rbShape::e_edge,
            rbShape::e_polygon);
    AddType(rbChainAndCircleContact::Create, rbChainAndCircleContact::Destroy, rbShape::e_chain,
            rbShape::e_circle);
    AddType(rbChainAndPolygonContact::Create, rbChainAndPolygonContact::Destroy, rbShape::e_chain,
            rbShape::e_polygon);
}

// For a mixed pair, the mirrored cell gets the same functions with primary false, telling Create
// to swap the fixtures. For a pair of one type, only a single cell is written.
void rbContact::AddType(rbContactCreateFcn* createFcn, rbContactDestroyFcn* destroyFcn, rbShape::Type type1,
                        rbShape::Type type2) {
    s_registers[type1][type2].createFcn = createFcn;
    s_registers[type1][type2].destroyFcn = destroyFcn;
    s_registers[type1][type2].primary = true;

    if (type1 != type2) {
        s_registers[type2][type1].createFcn = createFcn;
        s_registers[type2][type1].destroyFcn = destroyFcn;
        s_registers[type2][type1].primary = false;
    }
}

// The registers are filled on the first call. An unregistered pair returns nullptr. Example: a
// circle fixtureA with a polygon fixtureB hits a non-primary cell, so the contact is built with
// the polygon as its fixture A, matching the registered order.
rbContact* rbContact::Create(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB,
                             rbBlockAllocator* allocator) {
    if (!s_initialized) {
        InitializeRegisters();
        s_initialized = true;
    }

    int type1 = fixtureA->m_shape->m_type;
    int type2 = fixtureB->m_shape->m_type;
    const rbContactRegister& cell = s_registers[type1][type2];
    if (cell.createFcn == nullptr) {
        return nullptr;
    }
    if (cell.primary) {
        return cell.createFcn(fixtureA, indexA, fixtureB, indexB, allocator);
    }
    return cell.createFcn(fixtureB, indexB, fixtureA, indexA, allocator);
}

// A touching contact between non-sensors wakes both bodies before it goes away. The lookup uses
// the contact's own fixture order, which Create made primary, so the cell holds a destroyFcn.
void rbContact::Destroy(rbContact* contact, rbBlockAllocator* allocator) {
    rbFixture* fixtureA = contact->m_fixtureA;
    rbFixture* fixtureB = contact->m_fixtureB;

    if (contact->m_manifold.pointCount > 0 && !fixtureA->m_isSensor && !fixtureB->m_isSensor) {
        fixtureA->m_body->SetAwake(true);
        fixtureB->m_body->SetAwake(true);
    }

    int typeA = fixtureA->m_shape->m_type;
    int typeB = fixtureB->m_shape->m_type;
    s_registers[typeA][typeB].destroyFcn(contact, allocator);
}

// Starts enabled and not touching, with no points and no list links. m_toi is 1.0 and friction and
// restitution are mixed from the two fixtures.
rbContact::rbContact(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB) {
    m_flags = e_enabledFlag;

    m_fixtureA = fixtureA;
    m_fixtureB = fixtureB;
    m_indexA = indexA;
    m_indexB = indexB;

    m_manifold.pointCount = 0;

    m_prev = nullptr;
    m_next = nullptr;
    m_nodeA = {nullptr, nullptr, nullptr, nullptr};
    m_nodeB = {nullptr, nullptr, nullptr, nullptr};

    m_toiCount = 0;
    m_toi = 1.0f;

    m_friction = rbMixFriction(fixtureA->m_friction, fixtureB->m_friction);
    m_restitution = rbMixRestitution(fixtureA->m_restitution, fixtureB->m_restitution);
    m_tangentSpeed = 0.0f;
}

void rbContact::GetWorldManifold(rbWorldManifold* worldManifold) const {
    const rbBody* bodyA = m_fixtureA->m_body;
    const rbBody* bodyB = m_fixtureB->m_body;
    worldManifold->Initialize(&m_manifold, bodyA->m_xf, m_fixtureA->m_shape->m_radius, bodyB->m_xf,
                              m_fixtureB->m_shape->m_radius);
}

// The old manifold is copied first because Evaluate overwrites m_manifold. The copy is used both
// to carry impulses over and as PreSolve's argument.
void rbContact::Update(rbContactListener* listener, bool boxesHoldShapes) {
    rbManifold oldManifold = m_manifold;

    // The enabled flag is set again on every update, so clearing it lasts only until the next
    // Update.
    m_flags |= e_enabledFlag;

    bool wasTouching = (m_flags & e_touchingFlag) == e_touchingFlag;
    bool touching = false;

    bool sensorA = m_fixtureA->m_isSensor;
    bool sensorB = m_fixtureB->m_isSensor;
    bool sensor = sensorA || sensorB;

    rbBody* bodyA = m_fixtureA->m_body;
    rbBody* bodyB = m_fixtureB->m_body;
    const rbTransform& xfA = bodyA->m_xf;
    const rbTransform& xfB = bodyB->m_xf;

    if (sensor) {
        touching = rbTestOverlap(m_fixtureA->m_shape, m_indexA, m_fixtureB->m_shape, m_indexB, xfA, xfB);
        // A sensor only reports overlap. Its manifold is emptied, so it never carries points or
        // impulses.
        m_manifold.pointCount = 0;
    } else {
        // The broad phase keeps pairs whose fat boxes overlap, long before the shapes touch.
        // When the fixtures' own boxes (skin radius included) hold the shapes and are apart,
        // the shapes cannot touch and the narrow phase would find no point.
        if (!boxesHoldShapes ||
            rbTestOverlap(m_fixtureA->m_proxies[m_indexA].aabb, m_fixtureB->m_proxies[m_indexB].aabb)) {
            Evaluate(&m_manifold, xfA, xfB);
        } else {
            m_manifold.pointCount = 0;
        }
        touching = m_manifold.pointCount > 0;

        // Carry the impulses of matching points over for warm starting.
        for (int i = 0; i < m_manifold.pointCount; ++i) {
            rbManifoldPoint* mp2 = m_manifold.points + i;
            mp2->normalImpulse = 0.0f;
            mp2->tangentImpulse = 0.0f;
            // Points match across steps by feature key. A new point with no match starts with zero
            // impulses.
            uint32_t id2 = mp2->id.key;
            for (int j = 0; j < oldManifold.pointCount; ++j) {
                const rbManifoldPoint* mp1 = oldManifold.points + j;
                if (mp1->id.key == id2) {
                    mp2->normalImpulse = mp1->normalImpulse;
                    mp2->tangentImpulse = mp1->tangentImpulse;
                    break;
                }
            }
        }

        // Both bodies are woken whenever the touching state changes in either direction.
        if (touching != wasTouching) {
            bodyA->SetAwake(true);
            bodyB->SetAwake(true);
        }
    }

    if (touching) {
        m_flags |= e_touchingFlag;
    } else {
        m_flags &= ~e_touchingFlag;
    }

    // The touching flag is already stored, so returning here without a listener still records the
    // state.
    if (listener == nullptr) {
        return;
    }
    if (!wasTouching && touching) {
        listener->BeginContact(this);
    }
    if (wasTouching && !touching) {
        listener->EndContact(this);
    }
    if (!sensor && touching) {
        // Called after any BeginContact, on every update in which a non-sensor contact touches,
        // with the previous step's manifold.
        listener->PreSolve(this, &oldManifold);
    }
}
