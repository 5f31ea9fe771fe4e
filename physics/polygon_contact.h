// Contact between two polygons.
#pragma once

#include "physics/contact.h"

// Polygon-polygon contact that lives in block-allocator memory. Make it with Create and end it
// with Destroy, not new and delete.
class rbPolygonContact : public rbContact {
public:
    static rbContact* Create(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB,
                             rbBlockAllocator* allocator);
    static void Destroy(rbContact* contact, rbBlockAllocator* allocator);

    rbPolygonContact(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB);
    ~rbPolygonContact() override {}

    void Evaluate(rbManifold* manifold, const rbTransform& xfA, const rbTransform& xfB) override;
};
