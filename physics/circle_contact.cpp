/*
 * Creates, destroys and evaluates contacts between two circle fixtures, with the same allocator
 * pairing of Create and Destroy as the other contact types. A circle has a single child, so the
 * constructor discards the given indices and passes 0 for both. Evaluate fills the manifold from
 * circle-against-circle.
 */
#include "physics/circle_contact.h"

#include <new>

#include "physics/block_allocator.h"
#include "physics/circle_shape.h"
#include "physics/collision.h"

rbContact* rbCircleContact::Create(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB,
                                   rbBlockAllocator* allocator) {
    void* memory = allocator->Allocate(sizeof(rbCircleContact));
    return new (memory) rbCircleContact(fixtureA, indexA, fixtureB, indexB);
}

void rbCircleContact::Destroy(rbContact* contact, rbBlockAllocator* allocator) {
    static_cast<rbCircleContact*>(contact)->~rbCircleContact();
    allocator->Free(contact, sizeof(rbCircleContact));
}

rbCircleContact::rbCircleContact(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB)
    : rbContact(fixtureA, 0, fixtureB, 0) {
    (void)indexA;
    (void)indexB;
}

void rbCircleContact::Evaluate(rbManifold* manifold, const rbTransform& xfA, const rbTransform& xfB) {
    rbCollideCircles(manifold, static_cast<const rbCircleShape*>(m_fixtureA->m_shape), xfA,
                     static_cast<const rbCircleShape*>(m_fixtureB->m_shape), xfB);
}
