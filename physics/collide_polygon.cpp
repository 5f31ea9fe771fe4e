// Polygon against polygon: separating axes, a reference face and a clipped incident edge.
#include "physics/collision.h"
#include "physics/polygon_shape.h"

namespace {

// The edge of poly1 with the largest separation from poly2. Stops as soon as an edge separates
// by more than `limit`: the shapes cannot touch then, and the caller only needs to see that.
float FindMaxSeparation(int* edgeIndex, const rbPolygonShape* poly1, const rbTransform& xf1,
                        const rbPolygonShape* poly2, const rbTransform& xf2, float limit) {
    int count1 = poly1->m_count;
    int count2 = poly2->m_count;
    const rbVec2* n1s = poly1->m_normals;
    const rbVec2* v1s = poly1->m_vertices;
    const rbVec2* v2s = poly2->m_vertices;
    rbTransform xf = rbMulT(xf2, xf1);

    int bestIndex = 0;
    float maxSeparation = -rb_maxFloat;
    for (int i = 0; i < count1; ++i) {
        rbVec2 n = rbMul(xf.q, n1s[i]);
        rbVec2 v1 = rbMul(xf, v1s[i]);
        float si = rb_maxFloat;
        for (int j = 0; j < count2; ++j) {
            float sij = rbDot(n, v2s[j] - v1);
            if (sij < si) {
                si = sij;
                // The minimum only falls: this edge can no longer beat the best one.
                if (si <= maxSeparation) break;
            }
        }
        if (si > maxSeparation) {
            maxSeparation = si;
            bestIndex = i;
            if (maxSeparation > limit) break;
        }
    }
    *edgeIndex = bestIndex;
    return maxSeparation;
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
