// Separation of two swept proxies along an axis fixed by the last GJK simplex; drives the
// time-of-impact root finder.
#pragma once

#include "physics/distance.h"

struct rbSeparationFunction {
    enum Type { e_points = 0, e_faceA = 1, e_faceB = 2 };

    // Sets the axis from a cache of one or two vertices at time t1; returns the separation.
    float Initialize(const rbSimplexCache* cache, const rbDistanceProxy* proxyA, const rbSweep& sweepA,
                     const rbDistanceProxy* proxyB, const rbSweep& sweepB, float t1);
    // Separation of the deepest points at time t, and their indices.
    float FindMinSeparation(int* indexA, int* indexB, float t) const;
    // Separation of the given points at time t.
    float Evaluate(int indexA, int indexB, float t) const;

    const rbDistanceProxy* m_proxyA = nullptr;
    const rbDistanceProxy* m_proxyB = nullptr;
    rbSweep m_sweepA, m_sweepB;
    rbVec2 m_localPoint;
    rbVec2 m_axis;
    Type m_type = e_points;
};
