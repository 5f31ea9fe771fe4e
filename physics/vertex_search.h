// Searches over the vertices of a large polygon that return exactly what a scan of every
// vertex returns, by walking from the best of a few samples.
//
// The walk rests on two facts. Along a strictly convex polygon the exact dot products of its
// vertices with a direction rise to one peak and fall once around the cycle (plateaus only at
// an edge square to the direction), so the vertices whose exact value lies within some margin
// of the peak form one unbroken run. And each computed value differs from its exact one by at
// most a bound (`slack`) the caller derives from the sizes involved. The walk goes both ways
// from its start until a computed value lies so far below the best computed so far that its
// exact value cannot be within 2 × slack of the exact peak; every vertex whose computed value
// could tie or beat the computed maximum lies in that run, and a vertex on each side of the
// walked stretch with a smaller exact value than one inside it places the exact peak inside.
// So the walked stretch holds every vertex a scan could pick, and the walk picks as a scan does:
// the largest computed value, the lowest index on ties.
#pragma once

#include <cmath>

#include "physics/math.h"

// Polygons with fewer vertices are always scanned: a walk does not pay for its samples there.
constexpr int rb_walkPolygonVertices = 16;

// Bound on the rounding of rbDot(v, d) for |v.x|, |v.y| <= extent: twice the unit round-off
// of single precision is enough (two products and a sum); this is four times that, plus the
// absolute error products may have below the normal range. Not finite (or not below 1e30, so
// that no product can overflow) when d or extent is not usable: the caller scans then.
inline float rbDotSlack(const rbVec2& d, float extent) {
    return 0x1p-21f * (extent * (std::fabs(d.x) + std::fabs(d.y))) + 0x1p-126f;
}

inline bool rbSlackUsable(float slack) {
    return slack < 1e30f;
}

// The index of the largest of value(0) .. value(count - 1), the lowest index on ties, and that
// value in *peak. value(i) must be within slack of an exact value that rises to one peak and
// falls once around the cycle of indices (see above); count >= 1. As soon as a value reaches
// `enough` the search stops and returns that index and value instead (pass +infinity for a
// full search).
template <typename Value>
int rbWalkToPeak(int count, float slack, const Value& value, float enough, float* peak) {
    // Start at the best of every stride-th value; ties there do not matter.
    int stride = static_cast<int>(std::sqrt(static_cast<float>(count)));
    if (stride < 1) stride = 1;
    int start = 0;
    float best = value(0);
    if (best >= enough) {
        *peak = best;
        return 0;
    }
    for (int i = stride; i < count; i += stride) {
        float v = value(i);
        if (v >= enough) {
            *peak = v;
            return i;
        }
        if (v > best) {
            best = v;
            start = i;
        }
    }

    // A computed value below best - margin has an exact value more than 2 × slack below the
    // exact peak (the margin leaves room for the rounding of the subtraction itself).
    const float margin = 4.0f * slack;
    int bestIndex = start;
    int visited = 1;
    // Forwards from the start until the values fall clearly below the peak, then backwards.
    for (int step = 1; step >= -1; step -= 2) {
        int i = start;
        while (visited < count) {
            i = step > 0 ? (i + 1 < count ? i + 1 : 0) : (i > 0 ? i - 1 : count - 1);
            float v = value(i);
            ++visited;
            if (v >= enough) {
                *peak = v;
                return i;
            }
            if (v > best || (v == best && i < bestIndex)) {
                best = v;
                bestIndex = i;
            } else if (v < best - margin) {
                break;
            }
        }
    }
    *peak = best;
    return bestIndex;
}

// What a scan returns for the vertex furthest along d (the first on ties) of count vertices.
// walkExtent > 0 says the vertices form a strictly convex polygon within that extent of the
// origin in x and y (rbPolygonShape::m_walkExtent); 0 makes it a scan.
inline int rbFindSupport(const rbVec2* vertices, int count, float walkExtent, const rbVec2& d) {
    if (walkExtent > 0.0f) {
        float slack = rbDotSlack(d, walkExtent);
        if (rbSlackUsable(slack)) {
            float peak = 0.0f;
            return rbWalkToPeak(
                count, slack, [vertices, &d](int i) { return rbDot(vertices[i], d); }, INFINITY, &peak);
        }
    }
    int bestIndex = 0;
    float bestValue = rbDot(vertices[0], d);
    for (int i = 1; i < count; ++i) {
        float value = rbDot(vertices[i], d);
        if (value > bestValue) {
            bestIndex = i;
            bestValue = value;
        }
    }
    return bestIndex;
}
