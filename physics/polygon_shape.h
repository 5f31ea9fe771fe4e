// Convex polygon of up to rb_maxPolygonVertices counter-clockwise vertices. Its vertex room
// makes it larger than the block allocator's largest class, so clones come from the heap.
#pragma once

#include "physics/shape.h"

class rbPolygonShape : public rbShape {
public:
    rbPolygonShape() : rbShape(e_polygon, rb_polygonRadius) {}

    // Builds the convex hull of the first rb_maxPolygonVertices points after welding points
    // closer than 0.05; a hull without area becomes the default 2×2 box.
    void Set(const rbVec2* points, int count);

    rbShape* Clone(rbBlockAllocator* allocator) const override;
    int GetChildCount() const override { return 1; }
    bool TestPoint(const rbTransform& xf, const rbVec2& p) const override;
    bool RayCast(rbRayCastOutput* output, const rbRayCastInput& input, const rbTransform& xf,
                 int childIndex) const override;
    void ComputeAABB(rbAABB* aabb, const rbTransform& xf, int childIndex) const override;
    void ComputeMass(rbMassData* massData, float density) const override;
    float ComputeSubmergedArea(const rbVec2& normal, float offset, const rbTransform& xf,
                               rbVec2* c) const override;

    rbVec2 m_centroid;
    rbVec2 m_vertices[rb_maxPolygonVertices];
    rbVec2 m_normals[rb_maxPolygonVertices];
    int m_count = 0;

private:
    void SetDefaultBox();
};
