// Polygon against polygon: separating axes, a reference face and a clipped incident edge.
#include <cmath>

#include "physics/collision.h"
#include "physics/polygon_shape.h"
#include "physics/simd4.h"
#include "physics/vertex_search.h"

namespace {

// The separation of poly2 from the plane of an edge (normal n through v1, both in poly2's
// frame): the smallest rbDot(n, v - v1) over poly2's vertices, and in *vertex the index of a
// vertex that gives it. Stops as soon as a vertex lies at or below `floor`, returning that
// vertex's value: the caller then only needs to know that the edge does not beat the best one.
float EdgeSeparation(const rbVec2& n, const rbVec2& v1, const rbPolygonShape* poly2, float floor,
                     int* vertex) {
    int count2 = poly2->m_count;
    const rbVec2* v2s = poly2->m_vertices;
    if (poly2->m_walkExtent > 0.0f) {
        // rbDot(n, v - v1) rounds the difference as well as the dot product: take the extent
        // of the differences and twice the slack of a dot product.
        float extent = poly2->m_walkExtent + rbMax(std::fabs(v1.x), std::fabs(v1.y));
        float slack = 2.0f * rbDotSlack(n, extent);
        if (rbSlackUsable(slack)) {
            // The smallest separation is the peak of its negation (negation is exact).
            float peak = 0.0f;
            *vertex = rbWalkToPeak(
                count2, slack, [v2s, &n, &v1](int j) { return -rbDot(n, v2s[j] - v1); }, -floor, &peak);
            return -peak;
        }
    }
    float si = rb_maxFloat;
    *vertex = 0;
    for (int j = 0; j < count2; ++j) {
        float sij = rbDot(n, v2s[j] - v1);
        if (sij < si) {
            si = sij;
            *vertex = j;
            // The minimum only falls: this edge can no longer beat the best one.
            if (si <= floor) break;
        }
    }
    return si;
}

// ScanMaxSeparation for a poly2 whose vertices are scanned, not walked: the separations of
// four edges at a time, each lane taking the minimum over poly2's vertices in their order by
// EdgeSeparation's rule (a vertex counts when strictly below), so a lane holds what
// EdgeSeparation finds for its edge when nothing stops it early. The edges are then judged in
// order as the scan judges them; where the scan stops an edge early, the edge cannot win, and
// its full minimum, lower still, cannot either.
float ScanMaxSeparationLanes(int* edgeIndex, const rbPolygonShape* poly1, const rbPolygonShape* poly2,
                             const rbTransform& xf, float limit) {
    using rbSimd::F4;
    int count1 = poly1->m_count;
    int count2 = poly2->m_count;
    const rbVec2* n1s = poly1->m_normals;
    const rbVec2* v1s = poly1->m_vertices;
    const rbVec2* v2s = poly2->m_vertices;
    const F4 qc = F4::Set(xf.q.c), qs = F4::Set(xf.q.s);
    const F4 px = F4::Set(xf.p.x), py = F4::Set(xf.p.y);

    int bestIndex = 0;
    float maxSeparation = -rb_maxFloat;
    for (int first = 0; first < count1; first += 4) {
        alignas(16) float nx[4], ny[4], vx[4], vy[4], separations[4];
        for (int k = 0; k < 4; ++k) {
            int i = first + k < count1 ? first + k : count1 - 1;
            nx[k] = n1s[i].x;
            ny[k] = n1s[i].y;
            vx[k] = v1s[i].x;
            vy[k] = v1s[i].y;
        }
        // n = rbMul(xf.q, n1), v1 = rbMul(xf, v1s[i]), lane by lane.
        const F4 n1x = F4::Load(nx), n1y = F4::Load(ny), w1x = F4::Load(vx), w1y = F4::Load(vy);
        const F4 nX = qc * n1x - qs * n1y;
        const F4 nY = qs * n1x + qc * n1y;
        const F4 v1X = (qc * w1x - qs * w1y) + px;
        const F4 v1Y = (qs * w1x + qc * w1y) + py;
        F4 smallest = F4::Set(rb_maxFloat);
        for (int j = 0; j < count2; ++j) {
            F4 s = nX * (F4::Set(v2s[j].x) - v1X) + nY * (F4::Set(v2s[j].y) - v1Y);
            smallest = rbSimd::Min(s, smallest);
        }
        smallest.Store(separations);
        int lanes = count1 - first < 4 ? count1 - first : 4;
        for (int k = 0; k < lanes; ++k) {
            if (separations[k] > maxSeparation) {
                maxSeparation = separations[k];
                bestIndex = first + k;
                if (maxSeparation > limit) {
                    *edgeIndex = bestIndex;
                    return maxSeparation;
                }
            }
        }
    }
    *edgeIndex = bestIndex;
    return maxSeparation;
}

// The edge of poly1 with the largest separation from poly2 (the first on ties), each edge
// tried in turn. Stops as soon as an edge separates by more than `limit`: the shapes cannot
// touch then, and the caller only needs to see that.
float ScanMaxSeparation(int* edgeIndex, const rbPolygonShape* poly1, const rbPolygonShape* poly2,
                        const rbTransform& xf, float limit) {
    if (poly2->m_walkExtent <= 0.0f) return ScanMaxSeparationLanes(edgeIndex, poly1, poly2, xf, limit);
    int count1 = poly1->m_count;
    const rbVec2* n1s = poly1->m_normals;
    const rbVec2* v1s = poly1->m_vertices;

    int bestIndex = 0;
    float maxSeparation = -rb_maxFloat;
    for (int i = 0; i < count1; ++i) {
        rbVec2 n = rbMul(xf.q, n1s[i]);
        rbVec2 v1 = rbMul(xf, v1s[i]);
        int vertex = 0;
        float si = EdgeSeparation(n, v1, poly2, maxSeparation, &vertex);
        if (si > maxSeparation) {
            maxSeparation = si;
            bestIndex = i;
            if (maxSeparation > limit) break;
        }
    }
    *edgeIndex = bestIndex;
    return maxSeparation;
}

// The same edge and separation as ScanMaxSeparation (when some edge separates by more than
// `limit`: some such edge) for a strictly convex poly1 of many edges, computing only the edges
// that can win. First a likely winner k is guessed (the edge whose line lies furthest from
// poly2's centroid, found by sampling and climbing, not necessarily the best) and its
// separation s_k computed as the scan computes it, with the vertex b of poly2 that gives it.
// Any edge's separation is at most that of b alone, and that is cheap in poly1's own frame:
// rbDot(n1, b1 - v1) with b1 = b taken into poly1's frame, no rotation per edge. An edge whose
// cheap value lies below s_k by more than a bound on all the rounding involved (including that
// of a rotation not exactly of length one) cannot reach s_k, not even tie it, so it is skipped;
// the others are computed as the scan computes them, in the scan's order.
float PrunedMaxSeparation(int* edgeIndex, const rbPolygonShape* poly1, const rbPolygonShape* poly2,
                          const rbTransform& xf, float limit) {
    int count1 = poly1->m_count;
    const rbVec2* n1s = poly1->m_normals;
    const rbVec2* v1s = poly1->m_vertices;
    const rbVec2* v2s = poly2->m_vertices;

    rbVec2 c1 = rbMulT(xf.q, poly2->m_centroid - xf.p);
    auto centroidSeparation = [n1s, v1s, &c1](int i) { return rbDot(n1s[i], c1 - v1s[i]); };
    int stride = static_cast<int>(std::sqrt(static_cast<float>(count1)));
    int k = 0;
    float kValue = centroidSeparation(0);
    for (int i = stride; i < count1; i += stride) {
        float value = centroidSeparation(i);
        if (value > kValue) {
            kValue = value;
            k = i;
        }
    }
    for (int step = 0; step < count1; ++step) {
        int next = k + 1 < count1 ? k + 1 : 0;
        int previous = k > 0 ? k - 1 : count1 - 1;
        float nextValue = centroidSeparation(next);
        float previousValue = centroidSeparation(previous);
        if (nextValue > kValue && nextValue >= previousValue) {
            k = next;
            kValue = nextValue;
        } else if (previousValue > kValue) {
            k = previous;
            kValue = previousValue;
        } else {
            break;
        }
    }

    rbVec2 nk = rbMul(xf.q, n1s[k]);
    rbVec2 vk = rbMul(xf, v1s[k]);
    int b = 0;
    float sk = EdgeSeparation(nk, vk, poly2, -rb_maxFloat, &b);
    if (sk > limit) {
        *edgeIndex = k;
        return sk;
    }
    rbVec2 b1 = rbMulT(xf.q, v2s[b] - xf.p);

    float extent2 = 0.0f;
    if (poly2->m_walkExtent > 0.0f) {
        extent2 = 2.0f * poly2->m_walkExtent;
    } else {
        for (int j = 0; j < poly2->m_count; ++j) {
            extent2 = rbMax(extent2, std::fabs(v2s[j].x) + std::fabs(v2s[j].y));
        }
    }
    float rotationError = std::fabs(xf.q.c * xf.q.c + xf.q.s * xf.q.s - 1.0f);
    float size = 1.0f + 2.0f * poly1->m_walkExtent + extent2 + std::fabs(xf.p.x) + std::fabs(xf.p.y) +
                 std::fabs(b1.x) + std::fabs(b1.y);
    float rounding = (rotationError + 0x1p-16f) * size;
    if (!(rounding < 1e30f && sk > -rb_maxFloat && sk < rb_maxFloat)) {
        return ScanMaxSeparation(edgeIndex, poly1, poly2, xf, limit);
    }
    float threshold = sk - 4.0f * rounding;

    int bestIndex = 0;
    float maxSeparation = -rb_maxFloat;
    for (int i = 0; i < count1; ++i) {
        if (i != k && rbDot(n1s[i], b1 - v1s[i]) < threshold) continue;
        rbVec2 n = rbMul(xf.q, n1s[i]);
        rbVec2 v1 = rbMul(xf, v1s[i]);
        int vertex = 0;
        float si = EdgeSeparation(n, v1, poly2, maxSeparation, &vertex);
        if (si > maxSeparation) {
            maxSeparation = si;
            bestIndex = i;
            if (maxSeparation > limit) break;
        }
    }
    *edgeIndex = bestIndex;
    return maxSeparation;
}

float FindMaxSeparation(int* edgeIndex, const rbPolygonShape* poly1, const rbTransform& xf1,
                        const rbPolygonShape* poly2, const rbTransform& xf2, float limit) {
    rbTransform xf = rbMulT(xf2, xf1);
    if (poly1->m_walkExtent > 0.0f) return PrunedMaxSeparation(edgeIndex, poly1, poly2, xf, limit);
    return ScanMaxSeparation(edgeIndex, poly1, poly2, xf, limit);
}

void FindIncidentEdge(rbClipVertex c[2], const rbPolygonShape* poly1, const rbTransform& xf1, int edge1,
                      const rbPolygonShape* poly2, const rbTransform& xf2) {
    const rbVec2* normals1 = poly1->m_normals;
    int count2 = poly2->m_count;
    const rbVec2* vertices2 = poly2->m_vertices;
    const rbVec2* normals2 = poly2->m_normals;

    rbVec2 normal1 = rbMulT(xf2.q, rbMul(xf1.q, normals1[edge1]));

    int index = 0;
    float minDot = rb_maxFloat;
    for (int i = 0; i < count2; ++i) {
        float dot = rbDot(normal1, normals2[i]);
        if (dot < minDot) {
            minDot = dot;
            index = i;
        }
    }

    int i1 = index;
    int i2 = i1 + 1 < count2 ? i1 + 1 : 0;

    c[0].v = rbMul(xf2, vertices2[i1]);
    c[0].id.cf.indexA = static_cast<uint8_t>(edge1);
    c[0].id.cf.indexB = static_cast<uint8_t>(i1);
    c[0].id.cf.typeA = rbContactFeature::e_face;
    c[0].id.cf.typeB = rbContactFeature::e_vertex;

    c[1].v = rbMul(xf2, vertices2[i2]);
    c[1].id.cf.indexA = static_cast<uint8_t>(edge1);
    c[1].id.cf.indexB = static_cast<uint8_t>(i2);
    c[1].id.cf.typeA = rbContactFeature::e_face;
    c[1].id.cf.typeB = rbContactFeature::e_vertex;
}

}  // namespace

void rbCollidePolygons(rbManifold* manifold, const rbPolygonShape* polyA, const rbTransform& xfA,
                       const rbPolygonShape* polyB, const rbTransform& xfB) {
    manifold->pointCount = 0;
    float totalRadius = polyA->m_radius + polyB->m_radius;

    int edgeA = 0;
    float separationA = FindMaxSeparation(&edgeA, polyA, xfA, polyB, xfB, totalRadius);
    if (separationA > totalRadius) return;

    int edgeB = 0;
    float separationB = FindMaxSeparation(&edgeB, polyB, xfB, polyA, xfA, totalRadius);
    if (separationB > totalRadius) return;

    const rbPolygonShape* poly1;
    const rbPolygonShape* poly2;
    rbTransform xf1, xf2;
    int edge1;
    bool flip;
    const float k_tol = 0.1f * rb_linearSlop;

    if (separationB > separationA + k_tol) {
        poly1 = polyB;
        poly2 = polyA;
        xf1 = xfB;
        xf2 = xfA;
        edge1 = edgeB;
        manifold->type = rbManifold::e_faceB;
        flip = true;
    } else {
        poly1 = polyA;
        poly2 = polyB;
        xf1 = xfA;
        xf2 = xfB;
        edge1 = edgeA;
        manifold->type = rbManifold::e_faceA;
        flip = false;
    }

    rbClipVertex incidentEdge[2];
    FindIncidentEdge(incidentEdge, poly1, xf1, edge1, poly2, xf2);

    int count1 = poly1->m_count;
    const rbVec2* vertices1 = poly1->m_vertices;

    int iv1 = edge1;
    int iv2 = edge1 + 1 < count1 ? edge1 + 1 : 0;

    rbVec2 v11 = vertices1[iv1];
    rbVec2 v12 = vertices1[iv2];

    rbVec2 localTangent = v12 - v11;
    localTangent.Normalize();

    rbVec2 localNormal = rbCross(localTangent, 1.0f);
    rbVec2 planePoint = 0.5f * (v11 + v12);

    rbVec2 tangent = rbMul(xf1.q, localTangent);
    rbVec2 normal = rbCross(tangent, 1.0f);

    v11 = rbMul(xf1, v11);
    v12 = rbMul(xf1, v12);

    float frontOffset = rbDot(normal, v11);
    float sideOffset1 = -rbDot(tangent, v11) + totalRadius;
    float sideOffset2 = rbDot(tangent, v12) + totalRadius;

    rbClipVertex clipPoints1[2];
    rbClipVertex clipPoints2[2];
    int np = rbClipSegmentToLine(clipPoints1, incidentEdge, -tangent, sideOffset1, iv1);
    if (np < 2) return;
    np = rbClipSegmentToLine(clipPoints2, clipPoints1, tangent, sideOffset2, iv2);
    if (np < 2) return;

    manifold->localNormal = localNormal;
    manifold->localPoint = planePoint;

    int pointCount = 0;
    for (int i = 0; i < rb_maxManifoldPoints; ++i) {
        float separation = rbDot(normal, clipPoints2[i].v) - frontOffset;
        if (separation <= totalRadius) {
            rbManifoldPoint* cp = manifold->points + pointCount;
            cp->localPoint = rbMulT(xf2, clipPoints2[i].v);
            cp->id = clipPoints2[i].id;
            if (flip) {
                rbContactFeature cf = cp->id.cf;
                cp->id.cf.indexA = cf.indexB;
                cp->id.cf.indexB = cf.indexA;
                cp->id.cf.typeA = cf.typeB;
                cp->id.cf.typeB = cf.typeA;
            }
            ++pointCount;
        }
    }
    manifold->pointCount = pointCount;
}
