// World-space manifolds, segment clipping and the shape overlap test.
#include "physics/collision.h"

#include "physics/distance.h"

// Turns the local manifold into world space. For each point, cA is the point placed on A's surface
// and cB the point placed on B's surface, both along the normal; the reported point is their
// midpoint and the separation is their signed gap along the normal, negative when they overlap.
void rbWorldManifold::Initialize(const rbManifold* manifold, const rbTransform& xfA, float radiusA,
                                 const rbTransform& xfB, float radiusB) {
    // With no points, every output field keeps whatever it held before the call.
    if (manifold->pointCount == 0) return;

    switch (manifold->type) {
        case rbManifold::e_circles: {
            normal.Set(1.0f, 0.0f);
            rbVec2 pointA = rbMul(xfA, manifold->localPoint);
            rbVec2 pointB = rbMul(xfB, manifold->points[0].localPoint);
            // When the centres coincide within rb_epsilon, the normal stays (1, 0), because there
            // is no direction to normalize.
            if (rbDistanceSquared(pointA, pointB) > rb_epsilon * rb_epsilon) {
                normal = pointB - pointA;
                normal.Normalize();
            }
            rbVec2 cA = pointA + radiusA * normal;
            rbVec2 cB = pointB - radiusB * normal;
            points[0] = 0.5f * (cA + cB);
            separations[0] = rbDot(cB - cA, normal);
            break;
        }
        case rbManifold::e_faceA: {
            normal = rbMul(xfA.q, manifold->localNormal);
            rbVec2 planePoint = rbMul(xfA, manifold->localPoint);
            for (int i = 0; i < manifold->pointCount; ++i) {
                rbVec2 clipPoint = rbMul(xfB, manifold->points[i].localPoint);
                // Projects the clip point onto the reference plane, then moves it out by radiusA.
                // Example: plane through the origin, normal (0, 1), clip point (2, -0.1), radiusA
                // 0.01: cA = (2, 0.01), cB = (2, -0.1 - radiusB), so separation = -0.11 - radiusB.
                rbVec2 cA = clipPoint + (radiusA - rbDot(clipPoint - planePoint, normal)) * normal;
                rbVec2 cB = clipPoint - radiusB * normal;
                points[i] = 0.5f * (cA + cB);
                separations[i] = rbDot(cB - cA, normal);
            }
            break;
        }
        case rbManifold::e_faceB: {
            normal = rbMul(xfB.q, manifold->localNormal);
            rbVec2 planePoint = rbMul(xfB, manifold->localPoint);
            for (int i = 0; i < manifold->pointCount; ++i) {
                rbVec2 clipPoint = rbMul(xfA, manifold->points[i].localPoint);
                rbVec2 cB = clipPoint + (radiusB - rbDot(clipPoint - planePoint, normal)) * normal;
                rbVec2 cA = clipPoint - radiusA * normal;
                points[i] = 0.5f * (cA + cB);
                separations[i] = rbDot(cA - cB, normal);
            }
            // The separations above were measured along B's face normal, so flipping the normal
            // here keeps it pointing from A to B.
            normal = -normal;
            break;
        }
    }
}

// Returns 0, 1 or 2 points. An endpoint is kept when it lies on the line or behind it. When the
// endpoints lie strictly on opposite sides, the crossing point is added.
int rbClipSegmentToLine(rbClipVertex vOut[2], const rbClipVertex vIn[2], const rbVec2& normal, float offset,
                        int vertexIndexA) {
    int numOut = 0;
    float distance0 = rbDot(normal, vIn[0].v) - offset;
    float distance1 = rbDot(normal, vIn[1].v) - offset;

    if (distance0 <= 0.0f) vOut[numOut++] = vIn[0];
    if (distance1 <= 0.0f) vOut[numOut++] = vIn[1];

    // A strictly negative product means distance0 differs from distance1, so the division cannot
    // be by zero. Example: distances -1 and 3 give interp 0.25.
    if (distance0 * distance1 < 0.0f) {
        float interp = distance0 / (distance0 - distance1);
        vOut[numOut].v = vIn[0].v + interp * (vIn[1].v - vIn[0].v);
        // The new point takes its indexA from the caller's vertex index and its indexB from
        // vIn[0], so its key differs from the keys of the kept endpoints.
        vOut[numOut].id.cf.indexA = static_cast<uint8_t>(vertexIndexA);
        vOut[numOut].id.cf.indexB = vIn[0].id.cf.indexB;
        vOut[numOut].id.cf.typeA = rbContactFeature::e_vertex;
        vOut[numOut].id.cf.typeB = rbContactFeature::e_face;
        ++numOut;
    }
    return numOut;
}

bool rbTestOverlap(const rbShape* shapeA, int indexA, const rbShape* shapeB, int indexB,
                   const rbTransform& xfA, const rbTransform& xfB) {
    rbDistanceInput input;
    input.proxyA.Set(shapeA, indexA);
    input.proxyB.Set(shapeB, indexB);
    input.transformA = xfA;
    input.transformB = xfB;
    input.useRadii = true;

    rbSimplexCache cache;
    // Starts the distance query with an empty cache, so no earlier result is reused.
    cache.count = 0;

    rbDistanceOutput output;
    rbDistance(&output, &cache, &input);
    return output.distance < 10.0f * rb_epsilon;
}
