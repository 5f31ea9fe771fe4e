// Chain of edges. The engine only knows the type and how to cut one edge out of a chain; no
// chain is built by the game, so the chain operations treat each link as a bare segment.
#pragma once

#include "physics/edge_shape.h"

class rbChainShape : public rbShape {
public:
    rbChainShape() : rbShape(e_chain, rb_polygonRadius) {}

    // Fills edge with link `index`, its neighbours becoming the ghost vertices.
    void GetChildEdge(rbEdgeShape* edge, int index) const;

    rbShape* Clone(rbBlockAllocator* allocator) const override;
    int GetChildCount() const override { return m_count > 1 ? m_count - 1 : 0; }
    bool TestPoint(const rbTransform& xf, const rbVec2& p) const override;
    bool RayCast(rbRayCastOutput* output, const rbRayCastInput& input, const rbTransform& xf,
                 int childIndex) const override;
    void ComputeAABB(rbAABB* aabb, const rbTransform& xf, int childIndex) const override;
    void ComputeMass(rbMassData* massData, float density) const override;
    float ComputeSubmergedArea(const rbVec2& normal, float offset, const rbTransform& xf,
                               rbVec2* c) const override;

    rbVec2* m_vertices = nullptr;  // not owned
    int m_count = 0;
    rbVec2 m_prevVertex, m_nextVertex;
    bool m_hasPrevVertex = false;
    bool m_hasNextVertex = false;
};
