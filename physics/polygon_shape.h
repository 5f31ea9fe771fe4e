// Convex polygon of up to rb_maxPolygonVertices counter-clockwise vertices. A polygon holds
// room for the vertices and normals it has, no more: up to rb_inlinePolygonVertices inside
// itself (boxes and the small polygons of a scene, whose clones fit a block class), larger ones
// in one heap block of exactly their size.
#pragma once

#include "physics/shape.h"

constexpr int rb_inlinePolygonVertices = 8;

class rbPolygonShape : public rbShape {
public:
    rbPolygonShape() : rbShape(e_polygon, rb_polygonRadius) {}
    rbPolygonShape(const rbPolygonShape& other);
    rbPolygonShape& operator=(const rbPolygonShape& other);
    ~rbPolygonShape() override;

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
    // m_count vertices and their edges' outward normals.
    rbVec2* m_vertices = m_inline;
    rbVec2* m_normals = m_inline + rb_inlinePolygonVertices;
    int m_count = 0;
    // Set with the vertices: the largest |x| or |y| of a vertex when the polygon has at least
    // rb_walkPolygonVertices vertices and turns strictly left at each of them, once around
    // (checked in double precision), so that searches over its vertices may walk instead of
    // scanning (physics/vertex_search.h); 0 otherwise.
    float m_walkExtent = 0.0f;

private:
    void SetDefaultBox();
    // Points m_vertices and m_normals at room for count of each, keeping nothing.
    void Reserve(int count);
    void CopyFrom(const rbPolygonShape& other);

    rbVec2 m_inline[2 * rb_inlinePolygonVertices];
};
