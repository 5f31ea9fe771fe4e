/*
 * Creates, destroys and evaluates the contact between one link of a chain and a polygon. Create
 * and Destroy pair placement new in allocator memory with an explicit destructor call and a free
 * of the same size. Evaluate turns link m_indexA of fixture A's chain into a temporary edge with
 * ghost neighbours and collides it with fixture B's polygon. Fixture A must be the chain and
 * fixture B the polygon.
 */
#include "physics/chain_and_polygon_contact.h"

#include <new>

#include "physics/block_allocator.h"
#include "physics/chain_shape.h"
#include "physics/collision.h"
#include "physics/edge_shape.h"
#include "physics/polygon_shape.h"

rbContact* rbChainAndPolygonContact::Create(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB,
                                            rbBlockAllocator* allocator) {
    void* memory = allocator->Allocate(sizeof(rbChainAndPolygonContact));
    return new (memory) rbChainAndPolygonContact(fixtureA, indexA, fixtureB, indexB);
}

void rbChainAndPolygonContact::Destroy(rbContact* contact, rbBlockAllocator* allocator) {
    static_cast<rbChainAndPolygonContact*>(contact)->~rbChainAndPolygonContact();
    allocator->Free(contact, sizeof(rbChainAndPolygonContact));
}

rbChainAndPolygonContact::rbChainAndPolygonContact(rbFixture* fixtureA, int indexA, rbFixture* fixtureB,
                                                   int indexB)
    : rbContact(fixtureA, indexA, fixtureB, indexB) {}

void rbChainAndPolygonContact::Evaluate(rbManifold* manifold, const rbTransform& xfA,
                                        const rbTransform& xfB) {
    const rbChainShape* chain = static_cast<const rbChainShape*>(m_fixtureA->m_shape);
    rbEdgeShape edge;
    chain->GetChildEdge(&edge, m_indexA);
    // Passing ghost vertices through the edge lets the polygon slide across joints between links
    // without catching on them.
    rbCollideEdgeAndPolygon(manifold, &edge, xfA, static_cast<const rbPolygonShape*>(m_fixtureB->m_shape),
                            xfB);
}
