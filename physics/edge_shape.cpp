// Segment geometry: two-sided ray cast and bounds; a segment has no area and no mass.
#include "physics/edge_shape.h"

#include <new>

void rbEdgeShape::Set(const rbVec2& v1, const rbVec2& v2) {
    m_vertex1 = v1;
    m_vertex2 = v2;
    m_hasVertex0 = false;
    m_hasVertex3 = false;
}

rbShape* rbEdgeShape::Clone(rbBlockAllocator* allocator) const {
    // The copy lives in block-allocator memory; the fixture frees it with the size of rbEdgeShape.
    void* mem = allocator->Allocate(sizeof(rbEdgeShape));
    return new (mem) rbEdgeShape(*this);
}

// A segment encloses no area, so no point is ever inside it.
bool rbEdgeShape::TestPoint(const rbTransform& /*xf*/, const rbVec2& /*p*/) const {
    return false;
}

bool rbEdgeShape::RayCast(rbRayCastOutput* output, const rbRayCastInput& input, const rbTransform& xf,
                          int /*childIndex*/) const {
    // The ray is moved into the shape's local frame, so it can be tested against the stored
    // vertices directly.
    rbVec2 p1 = rbMulT(xf.q, input.p1 - xf.p);
    rbVec2 p2 = rbMulT(xf.q, input.p2 - xf.p);
    rbVec2 d = p2 - p1;

    rbVec2 v1 = m_vertex1;
    rbVec2 v2 = m_vertex2;
    rbVec2 e = v2 - v1;
    rbVec2 normal(e.y, -e.x);
    normal.Normalize();

    // t is where the ray's line crosses the edge's line, as a fraction of p1 to p2; a ray parallel
    // to the edge gives a zero denominator and misses.
    float numerator = rbDot(normal, v1 - p1);
    float denominator = rbDot(normal, d);
    if (denominator == 0.0f) return false;

    float t = numerator / denominator;
    // Crossings behind p1 or beyond maxFraction are not hits.
    if (t < 0.0f || input.maxFraction < t) return false;

    rbVec2 q = p1 + t * d;
    float rr = rbDot(e, e);
    if (rr == 0.0f) return false;
    // s places the crossing along the edge, 0 at vertex1 and 1 at vertex2: for an edge from (0,0)
    // to (2,0) and a crossing at (1,0), rr is 4, the dot is 2 and s is 0.5.
    float s = rbDot(q - v1, e) / rr;
    if (s < 0.0f || 1.0f < s) return false;

    output->fraction = t;
    // A positive numerator means p1 lies on the negative side of the normal, so the normal is
    // flipped to face where the ray came from, then rotated back to the world frame.
    output->normal = numerator > 0.0f ? -rbMul(xf.q, normal) : rbMul(xf.q, normal);
    return true;
}

void rbEdgeShape::ComputeAABB(rbAABB* aabb, const rbTransform& xf, int /*childIndex*/) const {
    rbVec2 v1 = rbMul(xf, m_vertex1);
    rbVec2 v2 = rbMul(xf, m_vertex2);
    // The box is grown by the skin radius on every side.
    rbVec2 r(m_radius, m_radius);
    aabb->lowerBound = rbMin(v1, v2) - r;
    aabb->upperBound = rbMax(v1, v2) + r;
}

void rbEdgeShape::ComputeMass(rbMassData* massData, float /*density*/) const {
    // A segment has no area, so mass and inertia are zero at any density; the center is put at the
    // midpoint.
    massData->mass = 0.0f;
    massData->center = 0.5f * (m_vertex1 + m_vertex2);
    massData->I = 0.0f;
}

float rbEdgeShape::ComputeSubmergedArea(const rbVec2& /*normal*/, float /*offset*/, const rbTransform& /*xf*/,
                                        rbVec2* /*c*/) const {
    return 0.0f;
}
