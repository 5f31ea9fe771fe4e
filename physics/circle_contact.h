// Contact between two circles.
#pragma once

#include "physics/contact.h"

// Contact whose fixtures must both hold circles, since Evaluate casts both shapes to circles.
class rbCircleContact : public rbContact {
public:
    // Builds the contact in allocator memory; only Destroy may release it.
    static rbContact* Create(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB,
                             rbBlockAllocator* allocator);
    static void Destroy(rbContact* contact, rbBlockAllocator* allocator);

    rbCircleContact(rbFixture* fixtureA, int indexA, rbFixture* fixtureB, int indexB);
    ~rbCircleContact() override {}

    // Writes at most one point, or none when the circles are apart.
    void Evaluate(rbManifold* manifold, const rbTransform& xfA, const rbTransform& xfB) override;
};
