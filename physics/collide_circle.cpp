// Circle against circle and polygon against circle.
#include "physics/circle_shape.h"
#include "physics/collision.h"
#include "physics/polygon_shape.h"

// Both centres go to world space, and the circles touch while the centre distance is at most the
// sum of the radii. The manifold stores each centre in its own body frame. Its normal is left zero
// because the type is e_circles.
void rbCollideCircles(rbManifold* manifold, const rbCircleShape* circleA, const rbTransform& xfA,
                      const rbCircleShape* circleB, const rbTransform& xfB) {
    manifold->pointCount = 0;

    rbVec2 pA = rbMul(xfA, circleA->m_p);
    rbVec2 pB = rbMul(xfB, circleB->m_p);
    rbVec2 d = pB - pA;
    float distSqr = rbDot(d, d);
    float radius = circleA->m_radius + circleB->m_radius;
    if (distSqr > radius * radius) return;

    manifold->type = rbManifold::e_circles;
    manifold->localPoint = circleA->m_p;
    manifold->localNormal.SetZero();
    manifold->pointCount = 1;
    manifold->points[0].localPoint = circleB->m_p;
    manifold->points[0].id.key = 0;
}

void rbCollidePolygonAndCircle(rbManifold* manifold, const rbPolygonShape* polygonA, const rbTransform& xfA,
                               const rbCircleShape* circleB, const rbTransform& xfB) {
    manifold->pointCount = 0;

    rbVec2 c = rbMul(xfB, circleB->m_p);
    // The circle centre is moved into the polygon's frame so it can be compared with the polygon's
    // local vertices and normals.
    rbVec2 cLocal = rbMulT(xfA, c);

    int normalIndex = 0;
    float separation = -rb_maxFloat;
    float radius = polygonA->m_radius + circleB->m_radius;
    int vertexCount = polygonA->m_count;
    const rbVec2* vertices = polygonA->m_vertices;
    const rbVec2* normals = polygonA->m_normals;

    // Separating-axis test: any face with the centre farther than the combined radius ends the
    // test with no contact. Otherwise the face of greatest separation is kept.
    for (int i = 0; i < vertexCount; ++i) {
        float s = rbDot(normals[i], cLocal - vertices[i]);
        if (s > radius) return;
        if (s > separation) {
            separation = s;
            normalIndex = i;
        }
    }

    int vertIndex1 = normalIndex;
    // The face after the last vertex wraps round to vertex 0.
    int vertIndex2 = vertIndex1 + 1 < vertexCount ? vertIndex1 + 1 : 0;
    rbVec2 v1 = vertices[vertIndex1];
    rbVec2 v2 = vertices[vertIndex2];

    // A separation below epsilon means the centre lies inside the polygon. The deepest face's
    // normal is used directly, anchored at the face's midpoint.
    if (separation < rb_epsilon) {
        manifold->pointCount = 1;
        manifold->type = rbManifold::e_faceA;
        manifold->localNormal = normals[normalIndex];
        manifold->localPoint = 0.5f * (v1 + v2);
        manifold->points[0].localPoint = circleB->m_p;
        manifold->points[0].id.key = 0;
        return;
    }

    // The signs of u1 and u2 tell which region of the face the centre projects into. For v1 (0,0),
    // v2 (2,0) and centre (-1,1), u1 = -2, so the nearest feature is vertex v1 and the normal runs
    // from v1 to the centre.
    float u1 = rbDot(cLocal - v1, v2 - v1);
    float u2 = rbDot(cLocal - v2, v1 - v2);
    if (u1 <= 0.0f) {
        if (rbDistanceSquared(cLocal, v1) > radius * radius) return;
        manifold->localNormal = cLocal - v1;
        manifold->localNormal.Normalize();
        manifold->localPoint = v1;
    } else if (u2 <= 0.0f) {
        if (rbDistanceSquared(cLocal, v2) > radius * radius) return;
        manifold->localNormal = cLocal - v2;
        manifold->localNormal.Normalize();
        manifold->localPoint = v2;
    } else {
        // The centre projects inside the face, so the contact uses the face normal, with the
        // distance measured from the face midpoint.
        rbVec2 faceCenter = 0.5f * (v1 + v2);
        float s = rbDot(cLocal - faceCenter, normals[vertIndex1]);
        if (s > radius) return;
        manifold->localNormal = normals[vertIndex1];
        manifold->localPoint = faceCenter;
    }
    manifold->pointCount = 1;
    manifold->type = rbManifold::e_faceA;
    manifold->points[0].localPoint = circleB->m_p;
    manifold->points[0].id.key = 0;
}
