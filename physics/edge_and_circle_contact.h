// Contact between an edge (fixture A) and a circle (fixture B).
#pragma once

#include "physics/contact.h"

class rbEdgeAndCircleContact : public rbContact {
public:
    // Allocates from the block allocator and constructs in place; an object made here must be
    // released through Destroy, never through delete.
    static rbContact* Create(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB,
                             rbBlockAllocator* allocator);
    static void Destroy(rbContact* contact, rbBlockAllocator* allocator);

    rbEdgeAndCircleContact(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB);
    ~rbEdgeAndCircleContact() override {}

    // Fills the manifold from the edge and circle at the transforms given.
    void Evaluate(rbManifold* manifold, const rbTransform& xfA, const rbTransform& xfB) override;
};
