// Contact between one edge of a chain (fixture A) and a circle (fixture B).
#pragma once

#include "physics/contact.h"

class rbChainAndCircleContact : public rbContact {
public:
    static rbContact* Create(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB,
                             rbBlockAllocator* allocator);
    static void Destroy(rbContact* contact, rbBlockAllocator* allocator);

    rbChainAndCircleContact(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB);
    ~rbChainAndCircleContact() override {}

    void Evaluate(rbManifold* manifold, const rbTransform& xfA, const rbTransform& xfB) override;
};
