// Working simplex of the GJK distance: up to three support points of the Minkowski
// difference with their barycentric weights.
#pragma once

#include "physics/math.h"

struct rbDistanceProxy;
struct rbSimplexCache;

struct rbSimplexVertex {
    rbVec2 wA;  // support point on A, world
    rbVec2 wB;  // support point on B, world
    rbVec2 w;   // wB - wA
    float a = 0.0f;
    int indexA = 0;
    int indexB = 0;
};

struct rbSimplex {
    void ReadCache(const rbSimplexCache* cache, const rbDistanceProxy* proxyA, const rbTransform& transformA,
                   const rbDistanceProxy* proxyB, const rbTransform& transformB);
    void WriteCache(rbSimplexCache* cache) const;
    rbVec2 GetSearchDirection() const;
    rbVec2 GetClosestPoint() const;
    void GetWitnessPoints(rbVec2* pA, rbVec2* pB) const;
    float GetMetric() const;
    void Solve2();
    void Solve3();

    rbSimplexVertex m_v1, m_v2, m_v3;
    int m_count = 0;
};
