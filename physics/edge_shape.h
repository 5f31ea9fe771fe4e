// Line segment with optional ghost neighbours that smooth collisions across joined edges.
#pragma once

#include "physics/shape.h"

class rbEdgeShape : public rbShape {
public:
    rbEdgeShape() : rbShape(e_edge, rb_polygonRadius) {}

    // Clears both ghost flags; the ghost positions are left as they are.
    void Set(const rbVec2& v1, const rbVec2& v2);

    rbShape* Clone(rbBlockAllocator* allocator) const override;
    int GetChildCount() const override { return 1; }
    bool TestPoint(const rbTransform& xf, const rbVec2& p) const override;
    bool RayCast(rbRayCastOutput* output, const rbRayCastInput& input, const rbTransform& xf,
                 int childIndex) const override;
    void ComputeAABB(rbAABB* aabb, const rbTransform& xf, int childIndex) const override;
    void ComputeMass(rbMassData* massData, float density) const override;
    float ComputeSubmergedArea(const rbVec2& normal, float offset, const rbTransform& xf,
                               rbVec2* c) const override;

    rbVec2 m_vertex1, m_vertex2;
    rbVec2 m_vertex0, m_vertex3;
    bool m_hasVertex0 = false;
    bool m_hasVertex3 = false;
};
