// GJK distance between two convex shape children, with a cache of the last simplex so that
// repeated queries converge quickly.
#pragma once

#include <cstdint>

#include "physics/math.h"

class rbShape;

// A shape child reduced to a convex point set with a skin radius.
struct rbDistanceProxy {
    void Set(const rbShape* shape, int index);
    // Index of the point furthest along d (the first on ties).
    int GetSupport(const rbVec2& d) const;
    const rbVec2& GetSupportVertex(const rbVec2& d) const { return m_vertices[GetSupport(d)]; }
    int GetVertexCount() const { return m_count; }
    const rbVec2& GetVertex(int index) const { return m_vertices[index]; }

    rbVec2 m_buffer[2];
    const rbVec2* m_vertices = nullptr;
    int m_count = 0;
    float m_radius = 0.0f;
    // The polygon's rbPolygonShape::m_walkExtent (0 for other shapes): supports are found by a
    // walk when it is not 0.
    float m_walkExtent = 0.0f;
};

struct rbSimplexCache {
    float metric = 0.0f;
    uint16_t count = 0;
    uint8_t indexA[3] = {0, 0, 0};
    uint8_t indexB[3] = {0, 0, 0};
};

struct rbDistanceInput {
    rbDistanceProxy proxyA;
    rbDistanceProxy proxyB;
    rbTransform transformA;
    rbTransform transformB;
    bool useRadii = false;
};

struct rbDistanceOutput {
    rbVec2 pointA;
    rbVec2 pointB;
    float distance = 0.0f;
    int iterations = 0;
};

// Reads and rewrites the cache.
void rbDistance(rbDistanceOutput* output, rbSimplexCache* cache, const rbDistanceInput* input);
