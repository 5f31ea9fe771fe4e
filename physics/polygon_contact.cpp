/*
 * Creates, destroys and evaluates contacts between two polygon fixtures. Create constructs the
 * object with placement new in allocator memory. Destroy runs the destructor and frees
 * sizeof(rbPolygonContact) bytes to that allocator, so the two must be paired. Evaluate fills the
 * manifold through rbCollidePolygons.
 */
#include "physics/polygon_contact.h"

#include <new>

#include "physics/block_allocator.h"
#include "physics/collision.h"
#include "physics/polygon_shape.h"

rbContact* rbPolygonContact::Create(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB,
                                    rbBlockAllocator* allocator) {
    void* memory = allocator->Allocate(sizeof(rbPolygonContact));
    return new (memory) rbPolygonContact(fixtureA, indexA, fixtureB, indexB);
}

void rbPolygonContact::Destroy(rbContact* contact, rbBlockAllocator* allocator) {
    static_cast<rbPolygonContact*>(contact)->~rbPolygonContact();
    allocator->Free(contact, sizeof(rbPolygonContact));
}

// Child indices are ignored; the base always receives 0 for both fixtures.
rbPolygonContact::rbPolygonContact(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB)
    : rbContact(fixtureA, 0, fixtureB, 0) {
    (void)indexA;
    (void)indexB;
}

void rbPolygonContact::Evaluate(rbManifold* manifold, const rbTransform& xfA, const rbTransform& xfB) {
    // Both fixtures must hold an rbPolygonShape, because the cast is unchecked.
    rbCollidePolygons(manifold, static_cast<const rbPolygonShape*>(m_fixtureA->m_shape), xfA,
                      static_cast<const rbPolygonShape*>(m_fixtureB->m_shape), xfB);
}
