// Solid circle around a centre in body coordinates.
#pragma once

#include "physics/shape.h"

// The base radius starts at 0, so m_radius must be set before the circle is used.
class rbCircleShape : public rbShape {
public:
    rbCircleShape() : rbShape(e_circle, 0.0f) {}

    rbShape* Clone(rbBlockAllocator* allocator) const override;
    // A single child, so every child index is ignored.
    int GetChildCount() const override { return 1; }
    bool TestPoint(const rbTransform& xf, const rbVec2& p) const override;
    bool RayCast(rbRayCastOutput* output, const rbRayCastInput& input, const rbTransform& xf,
                 int childIndex) const override;
    void ComputeAABB(rbAABB* aabb, const rbTransform& xf, int childIndex) const override;
    void ComputeMass(rbMassData* massData, float density) const override;
    float ComputeSubmergedArea(const rbVec2& normal, float offset, const rbTransform& xf,
                               rbVec2* c) const override;

    // Centre of the circle in body coordinates.
    rbVec2 m_p;
};
