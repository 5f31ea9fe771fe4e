// GJK on the Minkowski difference of two proxies, keeping a simplex of up to three points.
#include "physics/distance.h"

#include "physics/chain_shape.h"
#include "physics/circle_shape.h"
#include "physics/edge_shape.h"
#include "physics/polygon_shape.h"
#include "physics/simplex.h"
#include "physics/vertex_search.h"

// The proxy points into the shape's own vertex storage, so the shape must outlive it. The chain
// case is the exception: it copies its two points into m_buffer. A type not listed leaves an empty
// proxy with count 0.
void rbDistanceProxy::Set(const rbShape* shape, int index) {
    switch (shape->GetType()) {
        case rbShape::e_circle: {
            const rbCircleShape* circle = static_cast<const rbCircleShape*>(shape);
            m_vertices = &circle->m_p;
            m_count = 1;
            m_radius = circle->m_radius;
            m_walkExtent = 0.0f;
            break;
        }
        case rbShape::e_polygon: {
            const rbPolygonShape* polygon = static_cast<const rbPolygonShape*>(shape);
            m_vertices = polygon->m_vertices;
            m_count = polygon->m_count;
            m_radius = polygon->m_radius;
            m_walkExtent = polygon->m_walkExtent;
            break;
        }
        case rbShape::e_chain: {
            const rbChainShape* chain = static_cast<const rbChainShape*>(shape);
            m_buffer[0] = chain->m_vertices[index];
            // Child index selects the segment that starts at that vertex, wrapping to vertex 0
            // after the last one. For example, with 4 vertices, index 3 gives vertices 3 and 0.
            m_buffer[1] = index + 1 < chain->m_count ? chain->m_vertices[index + 1] : chain->m_vertices[0];
            m_vertices = m_buffer;
            m_count = 2;
            m_radius = chain->m_radius;
            m_walkExtent = 0.0f;
            break;
        }
        case rbShape::e_edge: {
            const rbEdgeShape* edge = static_cast<const rbEdgeShape*>(shape);
            // m_vertex1 is read as the start of a two-point array.
            m_vertices = &edge->m_vertex1;
            m_count = 2;
            m_radius = edge->m_radius;
            m_walkExtent = 0.0f;
            break;
        }
        default:
            m_vertices = nullptr;
            m_count = 0;
            m_radius = 0.0f;
            m_walkExtent = 0.0f;
            break;
    }
}

int rbDistanceProxy::GetSupport(const rbVec2& d) const {
    return rbFindSupport(m_vertices, m_count, m_walkExtent, d);
}

// Rebuilds the cached vertices in world space from their index pairs. Weights are zeroed here and
// set by the next Solve2 or Solve3.
void rbSimplex::ReadCache(const rbSimplexCache* cache, const rbDistanceProxy* proxyA,
                          const rbTransform& transformA, const rbDistanceProxy* proxyB,
                          const rbTransform& transformB) {
    m_count = cache->count;
    rbSimplexVertex* vertices = &m_v1;
    for (int i = 0; i < m_count; ++i) {
        rbSimplexVertex* v = vertices + i;
        v->indexA = cache->indexA[i];
        v->indexB = cache->indexB[i];
        rbVec2 wALocal = proxyA->GetVertex(v->indexA);
        rbVec2 wBLocal = proxyB->GetVertex(v->indexB);
        v->wA = rbMul(transformA, wALocal);
        v->wB = rbMul(transformB, wBLocal);
        v->w = v->wB - v->wA;
        v->a = 0.0f;
    }

    // A simplex that changed shape a lot since it was cached is not worth starting from.
    if (m_count > 1) {
        float metric1 = cache->metric;
        float metric2 = GetMetric();
        // For example, with a cached metric of 2, a new metric below 1 or above 4 discards the
        // simplex. A triangle whose signed area flipped sign also falls below rb_epsilon and is
        // discarded.
        if (metric2 < 0.5f * metric1 || 2.0f * metric1 < metric2 || metric2 < rb_epsilon) m_count = 0;
    }

    // An empty cache, as on a first query, starts from vertex 0 of each proxy with weight 1.
    if (m_count == 0) {
        rbSimplexVertex* v = vertices + 0;
        v->indexA = 0;
        v->indexB = 0;
        rbVec2 wALocal = proxyA->GetVertex(0);
        rbVec2 wBLocal = proxyB->GetVertex(0);
        v->wA = rbMul(transformA, wALocal);
        v->wB = rbMul(transformB, wBLocal);
        v->w = v->wB - v->wA;
        v->a = 1.0f;
        m_count = 1;
    }
}

// The metric is saved with the indices so that the next ReadCache can tell how much the simplex
// has changed shape.
void rbSimplex::WriteCache(rbSimplexCache* cache) const {
    cache->metric = GetMetric();
    cache->count = static_cast<uint16_t>(m_count);
    const rbSimplexVertex* vertices = &m_v1;
    for (int i = 0; i < m_count; ++i) {
        cache->indexA[i] = static_cast<uint8_t>(vertices[i].indexA);
        cache->indexB[i] = static_cast<uint8_t>(vertices[i].indexB);
    }
}

// For one point, this is the direction from it to the origin. For a segment, it is the
// perpendicular of e12 on the side given by the sign of cross(e12, -w1), which is the side where
// the origin lies.
rbVec2 rbSimplex::GetSearchDirection() const {
    switch (m_count) {
        case 1:
            return -m_v1.w;
        case 2: {
            rbVec2 e12 = m_v2.w - m_v1.w;
            float sgn = rbCross(e12, -m_v1.w);
            if (sgn > 0.0f) return rbCross(1.0f, e12);
            return rbCross(e12, 1.0f);
        }
        default:
            return rbVec2(0.0f, 0.0f);
    }
}

// Weighted by the barycentric weights from the last Solve. With three points the origin is
// enclosed, so the result is zero.
rbVec2 rbSimplex::GetClosestPoint() const {
    switch (m_count) {
        case 1:
            return m_v1.w;
        case 2:
            return m_v1.a * m_v1.w + m_v2.a * m_v2.w;
        default:
            return rbVec2(0.0f, 0.0f);
    }
}

// With three points the shapes overlap, so both witness points are the same point.
void rbSimplex::GetWitnessPoints(rbVec2* pA, rbVec2* pB) const {
    switch (m_count) {
        case 1:
            *pA = m_v1.wA;
            *pB = m_v1.wB;
            break;
        case 2:
            *pA = m_v1.a * m_v1.wA + m_v2.a * m_v2.wA;
            *pB = m_v1.a * m_v1.wB + m_v2.a * m_v2.wB;
            break;
        case 3:
            *pA = m_v1.a * m_v1.wA + m_v2.a * m_v2.wA + m_v3.a * m_v3.wA;
            *pB = *pA;
            break;
        default:
            break;
    }
}

// Gives the segment length for two points and the signed cross product of the edges for three. Any
// other count gives 0.
float rbSimplex::GetMetric() const {
    switch (m_count) {
        case 2:
            return rbDistance(m_v1.w, m_v2.w);
        case 3:
            return rbCross(m_v2.w - m_v1.w, m_v3.w - m_v1.w);
        default:
            return 0.0f;
    }
}

// Barycentric weights of the point on segment w1–w2 closest to the origin. For example, w1=(-1,1)
// and w2=(3,1) give e12=(4,0), d12_2=4 and d12_1=12. The weights are then 0.75 and 0.25, and the
// closest point is (0,1).
void rbSimplex::Solve2() {
    rbVec2 w1 = m_v1.w;
    rbVec2 w2 = m_v2.w;
    rbVec2 e12 = w2 - w1;

    float d12_2 = -rbDot(w1, e12);
    // The origin lies beyond w1's end of the segment, so w1 alone is closest.
    if (d12_2 <= 0.0f) {
        m_v1.a = 1.0f;
        m_count = 1;
        return;
    }

    float d12_1 = rbDot(w2, e12);
    if (d12_1 <= 0.0f) {
        m_v2.a = 1.0f;
        m_count = 1;
        // Only m_v1 is read when the count is 1, so the surviving vertex is moved into that slot.
        m_v1 = m_v2;
        return;
    }

    float inv_d12 = 1.0f / (d12_1 + d12_2);
    m_v1.a = d12_1 * inv_d12;
    m_v2.a = d12_2 * inv_d12;
    m_count = 2;
}

// Tests the Voronoi regions in order: vertex 1, edge 12, edge 13, vertex 2, vertex 3, edge 23,
// then the interior. Each d123 value is multiplied by n123, so a positive value means the origin
// is on the inner side of that edge whatever the triangle's winding.
void rbSimplex::Solve3() {
    rbVec2 w1 = m_v1.w;
    rbVec2 w2 = m_v2.w;
    rbVec2 w3 = m_v3.w;

    rbVec2 e12 = w2 - w1;
    float d12_1 = rbDot(w2, e12);
    float d12_2 = -rbDot(w1, e12);

    rbVec2 e13 = w3 - w1;
    float d13_1 = rbDot(w3, e13);
    float d13_2 = -rbDot(w1, e13);

    rbVec2 e23 = w3 - w2;
    float d23_1 = rbDot(w3, e23);
    float d23_2 = -rbDot(w2, e23);

    float n123 = rbCross(e12, e13);
    float d123_1 = n123 * rbCross(w2, w3);
    float d123_2 = n123 * rbCross(w3, w1);
    float d123_3 = n123 * rbCross(w1, w2);

    if (d12_2 <= 0.0f && d13_2 <= 0.0f) {
        m_v1.a = 1.0f;
        m_count = 1;
        return;
    }

    if (d12_1 > 0.0f && d12_2 > 0.0f && d123_3 <= 0.0f) {
        float inv_d12 = 1.0f / (d12_1 + d12_2);
        m_v1.a = d12_1 * inv_d12;
        m_v2.a = d12_2 * inv_d12;
        m_count = 2;
        return;
    }

    if (d13_1 > 0.0f && d13_2 > 0.0f && d123_2 <= 0.0f) {
        float inv_d13 = 1.0f / (d13_1 + d13_2);
        m_v1.a = d13_1 * inv_d13;
        m_v3.a = d13_2 * inv_d13;
        m_count = 2;
        // Compacts the kept vertices into slots 1 and 2, since a count of 2 reads only those.
        m_v2 = m_v3;
        return;
    }

    if (d12_1 <= 0.0f && d23_2 <= 0.0f) {
        m_v2.a = 1.0f;
        m_count = 1;
        m_v1 = m_v2;
        return;
    }

    if (d13_1 <= 0.0f && d23_1 <= 0.0f) {
        m_v3.a = 1.0f;
        m_count = 1;
        m_v1 = m_v3;
        return;
    }

    if (d23_1 > 0.0f && d23_2 > 0.0f && d123_1 <= 0.0f) {
        float inv_d23 = 1.0f / (d23_1 + d23_2);
        m_v2.a = d23_1 * inv_d23;
        m_v3.a = d23_2 * inv_d23;
        m_count = 2;
        m_v1 = m_v3;
        return;
    }

    // The origin is inside the triangle, and the three weights sum to 1.
    float inv_d123 = 1.0f / (d123_1 + d123_2 + d123_3);
    m_v1.a = d123_1 * inv_d123;
    m_v2.a = d123_2 * inv_d123;
    m_v3.a = d123_3 * inv_d123;
    m_count = 3;
}

void rbDistance(rbDistanceOutput* output, rbSimplexCache* cache, const rbDistanceInput* input) {
    const rbDistanceProxy* proxyA = &input->proxyA;
    const rbDistanceProxy* proxyB = &input->proxyB;
    rbTransform transformA = input->transformA;
    rbTransform transformB = input->transformB;

    rbSimplex simplex;
    simplex.ReadCache(cache, proxyA, transformA, proxyB, transformB);

    rbSimplexVertex* vertices = &simplex.m_v1;
    // Caps the number of support searches at 20 so the loop always ends.
    const int k_maxIters = 20;

    int saveA[3], saveB[3];
    int iter = 0;
    while (iter < k_maxIters) {
        // The indices are saved before solving because Solve2 and Solve3 may drop or move
        // vertices.
        int saveCount = simplex.m_count;
        for (int i = 0; i < saveCount; ++i) {
            saveA[i] = vertices[i].indexA;
            saveB[i] = vertices[i].indexB;
        }

        switch (simplex.m_count) {
            case 2:
                simplex.Solve2();
                break;
            case 3:
                simplex.Solve3();
                break;
            default:
                break;
        }
        // A full triangle encloses the origin, so the shapes overlap and there is nothing left to
        // search.
        if (simplex.m_count == 3) break;

        rbVec2 d = simplex.GetSearchDirection();
        // A near-zero direction means the origin lies on the simplex, so no search direction can
        // be formed.
        if (d.LengthSquared() < rb_epsilon * rb_epsilon) break;

        rbSimplexVertex* vertex = vertices + simplex.m_count;
        // Rotates the direction into each proxy's local frame. It takes A's support along -d and
        // B's along d, so w=wB-wA is the support point of B minus A along d.
        vertex->indexA = proxyA->GetSupport(rbMulT(transformA.q, -d));
        vertex->wA = rbMul(transformA, proxyA->GetVertex(vertex->indexA));
        vertex->indexB = proxyB->GetSupport(rbMulT(transformB.q, d));
        vertex->wB = rbMul(transformB, proxyB->GetVertex(vertex->indexB));
        vertex->w = vertex->wB - vertex->wA;

        ++iter;

        // A repeated support pair means no further progress.
        bool duplicate = false;
        for (int i = 0; i < saveCount; ++i) {
            if (vertex->indexA == saveA[i] && vertex->indexB == saveB[i]) {
                duplicate = true;
                break;
            }
        }
        if (duplicate) break;

        // Only after passing the duplicate test does the new vertex join the simplex.
        ++simplex.m_count;
    }

    simplex.GetWitnessPoints(&output->pointA, &output->pointB);
    output->distance = rbDistance(output->pointA, output->pointB);
    output->iterations = iter;

    // The cache is written before the radius adjustment, so it describes the core shapes only.
    simplex.WriteCache(cache);

    // Moves each witness point inward by its radius. For example, a core distance of 5 with rA=1
    // and rB=0.5 gives 3.5. If the gap does not exceed rA+rB, the rounded shapes touch, so both
    // points become the midpoint and the distance becomes 0.
    if (input->useRadii) {
        float rA = proxyA->m_radius;
        float rB = proxyB->m_radius;
        if (output->distance > rA + rB && output->distance > rb_epsilon) {
            output->distance -= rA + rB;
            rbVec2 normal = output->pointB - output->pointA;
            normal.Normalize();
            output->pointA += rA * normal;
            output->pointB -= rB * normal;
        } else {
            rbVec2 p = 0.5f * (output->pointA + output->pointB);
            output->pointA = p;
            output->pointB = p;
            output->distance = 0.0f;
        }
    }
}
