// Contact between one edge of a chain (fixture A) and a polygon (fixture B).
#pragma once

#include "physics/contact.h"

class rbChainAndPolygonContact : public rbContact {
public:
    static rbContact* Create(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB,
                             rbBlockAllocator* allocator);
    static void Destroy(rbContact* contact, rbBlockAllocator* allocator);

    rbChainAndPolygonContact(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB);
    ~rbChainAndPolygonContact() override {}

    void Evaluate(rbManifold* manifold, const rbTransform& xfA, const rbTransform& xfB) override;
};
