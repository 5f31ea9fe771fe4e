// Chain links as ghost-bounded edges.
#include "physics/chain_shape.h"

#include <new>

// Link `index` joins vertices index and index + 1, so index must lie in 0 .. m_count - 2. The
// first link takes its leading ghost from m_prevVertex, and the last link takes its trailing ghost
// from m_nextVertex. For example, with m_count 4 the links are 0 to 2; link 2 fails 2 < 2 and so
// uses m_nextVertex.
void rbChainShape::GetChildEdge(rbEdgeShape* edge, int index) const {
    edge->m_type = e_edge;
    edge->m_radius = m_radius;
    edge->m_vertex1 = m_vertices[index];
    edge->m_vertex2 = m_vertices[index + 1];
    if (index > 0) {
        edge->m_vertex0 = m_vertices[index - 1];
        edge->m_hasVertex0 = true;
    } else {
        edge->m_vertex0 = m_prevVertex;
        edge->m_hasVertex0 = m_hasPrevVertex;
    }
    if (index < m_count - 2) {
        edge->m_vertex3 = m_vertices[index + 2];
        edge->m_hasVertex3 = true;
    } else {
        edge->m_vertex3 = m_nextVertex;
        edge->m_hasVertex3 = m_hasNextVertex;
    }
}

rbShape* rbChainShape::Clone(rbBlockAllocator* allocator) const {
    void* mem = allocator->Allocate(sizeof(rbChainShape));
    return new (mem) rbChainShape(*this);
}

// A chain encloses no area, so no point is inside it.
bool rbChainShape::TestPoint(const rbTransform& /*xf*/, const rbVec2& /*p*/) const {
    return false;
}

// The ray cast and the bounds are delegated to the single child of the cut-out edge, hence child
// index 0.
bool rbChainShape::RayCast(rbRayCastOutput* output, const rbRayCastInput& input, const rbTransform& xf,
                           int childIndex) const {
    rbEdgeShape edge;
    GetChildEdge(&edge, childIndex);
    return edge.RayCast(output, input, xf, 0);
}

void rbChainShape::ComputeAABB(rbAABB* aabb, const rbTransform& xf, int childIndex) const {
    rbEdgeShape edge;
    GetChildEdge(&edge, childIndex);
    edge.ComputeAABB(aabb, xf, 0);
}

// Chain fixtures add no mass, centre offset or inertia to their body.
void rbChainShape::ComputeMass(rbMassData* massData, float /*density*/) const {
    massData->mass = 0.0f;
    massData->center.SetZero();
    massData->I = 0.0f;
}

// A chain reports no wet area, so buoyancy skips chain fixtures.
float rbChainShape::ComputeSubmergedArea(const rbVec2& /*normal*/, float /*offset*/,
                                         const rbTransform& /*xf*/, rbVec2* /*c*/) const {
    return 0.0f;
}
