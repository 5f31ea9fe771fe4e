// Contact between a polygon (fixture A) and a circle (fixture B).
#pragma once

#include "physics/contact.h"

// Polygon-circle contact whose memory comes from a block allocator through Create and goes back
// through Destroy.
class rbPolygonAndCircleContact : public rbContact {
public:
    static rbContact* Create(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB,
                             rbBlockAllocator* allocator);
    // Takes a contact made by Create and must be given the same allocator.
    static void Destroy(rbContact* contact, rbBlockAllocator* allocator);

    rbPolygonAndCircleContact(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB);
    ~rbPolygonAndCircleContact() override {}

    void Evaluate(rbManifold* manifold, const rbTransform& xfA, const rbTransform& xfB) override;
};
