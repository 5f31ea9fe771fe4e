// Narrow phase: contact manifolds with feature ids that stay stable between steps, their
// world-space view, segment clipping, and the collision functions for each supported pair of
// shapes (edge pairs are in collide_edge.cpp).
#pragma once

#include <cstdint>

#include "physics/math.h"

class rbShape;
class rbCircleShape;
class rbEdgeShape;
class rbPolygonShape;

constexpr uint8_t rb_nullFeature = 0xFF;

struct rbContactFeature {
    enum Type { e_vertex = 0, e_face = 1 };

    uint8_t indexA;
    uint8_t indexB;
    uint8_t typeA;
    uint8_t typeB;
};

// Two points are the same point across steps when their keys are equal.
union rbContactID {
    rbContactFeature cf;
    uint32_t key;
};

struct rbManifoldPoint {
    rbVec2 localPoint;
    float normalImpulse = 0.0f;
    float tangentImpulse = 0.0f;
    rbContactID id;
};

struct rbManifold {
    enum Type { e_circles = 0, e_faceA = 1, e_faceB = 2 };

    rbManifoldPoint points[rb_maxManifoldPoints];
    rbVec2 localNormal;
    rbVec2 localPoint;
    Type type = e_circles;
    int pointCount = 0;
};

struct rbWorldManifold {
    void Initialize(const rbManifold* manifold, const rbTransform& xfA, float radiusA, const rbTransform& xfB,
                    float radiusB);

    rbVec2 normal;  // from A to B
    rbVec2 points[rb_maxManifoldPoints];
    float separations[rb_maxManifoldPoints] = {0.0f, 0.0f};
};

struct rbClipVertex {
    rbVec2 v;
    rbContactID id;
};

void rbCollideCircles(rbManifold* manifold, const rbCircleShape* circleA, const rbTransform& xfA,
                      const rbCircleShape* circleB, const rbTransform& xfB);
void rbCollidePolygonAndCircle(rbManifold* manifold, const rbPolygonShape* polygonA, const rbTransform& xfA,
                               const rbCircleShape* circleB, const rbTransform& xfB);
void rbCollidePolygons(rbManifold* manifold, const rbPolygonShape* polygonA, const rbTransform& xfA,
                       const rbPolygonShape* polygonB, const rbTransform& xfB);
void rbCollideEdgeAndCircle(rbManifold* manifold, const rbEdgeShape* edgeA, const rbTransform& xfA,
                            const rbCircleShape* circleB, const rbTransform& xfB);
void rbCollideEdgeAndPolygon(rbManifold* manifold, const rbEdgeShape* edgeA, const rbTransform& xfA,
                             const rbPolygonShape* polygonB, const rbTransform& xfB);

// Keeps the part of the segment behind the line dot(normal, x) = offset.
int rbClipSegmentToLine(rbClipVertex vOut[2], const rbClipVertex vIn[2], const rbVec2& normal, float offset,
                        int vertexIndexA);

// Whether two shape children touch, by their GJK distance with radii.
bool rbTestOverlap(const rbShape* shapeA, int indexA, const rbShape* shapeB, int indexB,
                   const rbTransform& xfA, const rbTransform& xfB);
