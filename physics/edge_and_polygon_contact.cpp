/*
 * Builds, tears down and evaluates the contact between an edge and a polygon. Create places the
 * object in block-allocator memory with placement new, and Destroy runs the destructor and then
 * returns a block of the same size to the allocator. Evaluate hands the two shapes and their
 * transforms to the edge-polygon collider, which fills the manifold.
 */
#include "physics/edge_and_polygon_contact.h"

#include <new>

#include "physics/block_allocator.h"
#include "physics/collision.h"
#include "physics/edge_shape.h"
#include "physics/polygon_shape.h"

rbContact* rbEdgeAndPolygonContact::Create(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB,
                                           rbBlockAllocator* allocator) {
    // The size allocated here must match the size Destroy frees, since the block allocator is told
    // the size on both calls.
    void* memory = allocator->Allocate(sizeof(rbEdgeAndPolygonContact));
    return new (memory) rbEdgeAndPolygonContact(fixtureA, indexA, fixtureB, indexB);
}

void rbEdgeAndPolygonContact::Destroy(rbContact* contact, rbBlockAllocator* allocator) {
    // The destructor is called explicitly because the object was built with placement new; delete
    // must never be used on it.
    static_cast<rbEdgeAndPolygonContact*>(contact)->~rbEdgeAndPolygonContact();
    allocator->Free(contact, sizeof(rbEdgeAndPolygonContact));
}

rbEdgeAndPolygonContact::rbEdgeAndPolygonContact(rbFixture* fixtureA, int indexA, rbFixture* fixtureB,
                                                 int indexB)
    : rbContact(fixtureA, 0, fixtureB, 0) {
    (void)indexA;
    (void)indexB;
}

void rbEdgeAndPolygonContact::Evaluate(rbManifold* manifold, const rbTransform& xfA, const rbTransform& xfB) {
    // Fixture A's shape is cast to an edge and B's to a polygon without a check, so the contact
    // must only be created with the fixtures in that order.
    rbCollideEdgeAndPolygon(manifold, static_cast<const rbEdgeShape*>(m_fixtureA->m_shape), xfA,
                            static_cast<const rbPolygonShape*>(m_fixtureB->m_shape), xfB);
}
