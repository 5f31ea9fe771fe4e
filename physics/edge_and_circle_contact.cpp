/*
 * Builds, tears down and evaluates the contact between an edge and a circle. Create places the
 * object in block-allocator memory with placement new, and Destroy runs the destructor and then
 * returns a block of the same size to the allocator. Evaluate hands the two shapes and their
 * transforms to the edge-circle collider, which fills the manifold.
 */
#include "physics/edge_and_circle_contact.h"

#include <new>

#include "physics/block_allocator.h"
#include "physics/circle_shape.h"
#include "physics/collision.h"
#include "physics/edge_shape.h"

rbContact* rbEdgeAndCircleContact::Create(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB,
                                          rbBlockAllocator* allocator) {
    // The size allocated here must match the size Destroy frees, since the block allocator is told
    // the size on both calls.
    void* memory = allocator->Allocate(sizeof(rbEdgeAndCircleContact));
    return new (memory) rbEdgeAndCircleContact(fixtureA, indexA, fixtureB, indexB);
}

void rbEdgeAndCircleContact::Destroy(rbContact* contact, rbBlockAllocator* allocator) {
    // The destructor is called explicitly because the object was built with placement new; delete
    // must never be used on it.
    static_cast<rbEdgeAndCircleContact*>(contact)->~rbEdgeAndCircleContact();
    allocator->Free(contact, sizeof(rbEdgeAndCircleContact));
}

rbEdgeAndCircleContact::rbEdgeAndCircleContact(rbFixture* fixtureA, int indexA, rbFixture* fixtureB,
                                               int indexB)
    : rbContact(fixtureA, 0, fixtureB, 0) {
    (void)indexA;
    (void)indexB;
}

void rbEdgeAndCircleContact::Evaluate(rbManifold* manifold, const rbTransform& xfA, const rbTransform& xfB) {
    // Fixture A's shape is cast to an edge and B's to a circle without a check, so the contact
    // must only be created with the fixtures in that order.
    rbCollideEdgeAndCircle(manifold, static_cast<const rbEdgeShape*>(m_fixtureA->m_shape), xfA,
                           static_cast<const rbCircleShape*>(m_fixtureB->m_shape), xfB);
}
