/*
 * Creates, destroys and evaluates a contact between a polygon on fixture A and a circle on fixture
 * B. Create builds the object with placement new in a block from the given allocator. Destroy must
 * get that same allocator, because it runs the destructor itself and returns exactly
 * sizeof(rbPolygonAndCircleContact) bytes. Evaluate passes both shapes and their transforms to
 * rbCollidePolygonAndCircle to fill the manifold.
 */
#include "physics/polygon_and_circle_contact.h"

#include <new>

#include "physics/block_allocator.h"
#include "physics/circle_shape.h"
#include "physics/collision.h"
#include "physics/polygon_shape.h"

rbContact* rbPolygonAndCircleContact::Create(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB,
                                             rbBlockAllocator* allocator) {
    void* memory = allocator->Allocate(sizeof(rbPolygonAndCircleContact));
    return new (memory) rbPolygonAndCircleContact(fixtureA, indexA, fixtureB, indexB);
}

void rbPolygonAndCircleContact::Destroy(rbContact* contact, rbBlockAllocator* allocator) {
    static_cast<rbPolygonAndCircleContact*>(contact)->~rbPolygonAndCircleContact();
    allocator->Free(contact, sizeof(rbPolygonAndCircleContact));
}

// indexA and indexB are ignored; the base always receives child 0 for both fixtures.
rbPolygonAndCircleContact::rbPolygonAndCircleContact(rbFixture* fixtureA, int indexA, rbFixture* fixtureB,
                                                     int indexB)
    : rbContact(fixtureA, 0, fixtureB, 0) {
    (void)indexA;
    (void)indexB;
}

void rbPolygonAndCircleContact::Evaluate(rbManifold* manifold, const rbTransform& xfA,
                                         const rbTransform& xfB) {
    // The casts are unchecked, so fixture A must hold the polygon and fixture B the circle.
    rbCollidePolygonAndCircle(manifold, static_cast<const rbPolygonShape*>(m_fixtureA->m_shape), xfA,
                              static_cast<const rbCircleShape*>(m_fixtureB->m_shape), xfB);
}
