/*
 * Creates, destroys and evaluates the contact between one link of a chain and a circle. Create
 * places the object in allocator memory and Destroy runs its destructor and frees the same size,
 * so the two must be paired. Evaluate cuts link m_indexA out of fixture A's chain into a temporary
 * edge carrying the link's ghost neighbours, then runs edge-against-circle on it. Fixture A must
 * therefore hold the chain and fixture B the circle.
 */
#include "physics/chain_and_circle_contact.h"

#include <new>

#include "physics/block_allocator.h"
#include "physics/chain_shape.h"
#include "physics/circle_shape.h"
#include "physics/collision.h"
#include "physics/edge_shape.h"

rbContact* rbChainAndCircleContact::Create(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB,
                                           rbBlockAllocator* allocator) {
    void* memory = allocator->Allocate(sizeof(rbChainAndCircleContact));
    return new (memory) rbChainAndCircleContact(fixtureA, indexA, fixtureB, indexB);
}

void rbChainAndCircleContact::Destroy(rbContact* contact, rbBlockAllocator* allocator) {
    static_cast<rbChainAndCircleContact*>(contact)->~rbChainAndCircleContact();
    allocator->Free(contact, sizeof(rbChainAndCircleContact));
}

rbChainAndCircleContact::rbChainAndCircleContact(rbFixture* fixtureA, int indexA, rbFixture* fixtureB,
                                                 int indexB)
    : rbContact(fixtureA, indexA, fixtureB, indexB) {}

void rbChainAndCircleContact::Evaluate(rbManifold* manifold, const rbTransform& xfA, const rbTransform& xfB) {
    const rbChainShape* chain = static_cast<const rbChainShape*>(m_fixtureA->m_shape);
    rbEdgeShape edge;
    chain->GetChildEdge(&edge, m_indexA);
    // The edge keeps the chain's transform, since its vertices are copied in chain body
    // coordinates.
    rbCollideEdgeAndCircle(manifold, &edge, xfA, static_cast<const rbCircleShape*>(m_fixtureB->m_shape), xfB);
}
