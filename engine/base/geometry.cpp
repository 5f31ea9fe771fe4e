/*
 * Implements the comparisons and hit tests of GxPoint, GxSize and GxRect, and the free vector
 * helpers. Equality is fuzzy, with each field compared to an absolute FLT_EPSILON, while rectangle
 * containment and intersection use exact comparisons on the min and max edges. The member rotation
 * forwards to gxpRotateByAngle.
 */
#include "engine/base/geometry.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace gx {

namespace {
bool fuzzyEqual(float a, float b) {
    // The tolerance is absolute, not relative: near 1000.0f neighbouring floats differ by more
    // than FLT_EPSILON, so there this becomes exact equality.
    return std::fabs(a - b) < FLT_EPSILON;
}
}  // namespace

bool GxPoint::equals(const GxPoint& target) const {
    return fuzzyEqual(x, target.x) && fuzzyEqual(y, target.y);
}

GxPoint GxPoint::rotateByAngle(const GxPoint& pivot, float angle) const {
    return gxpRotateByAngle(*this, pivot, angle);
}

bool GxSize::equals(const GxSize& target) const {
    return fuzzyEqual(width, target.width) && fuzzyEqual(height, target.height);
}

bool GxRect::equals(const GxRect& rect) const {
    return origin.equals(rect.origin) && size.equals(rect.size);
}

bool GxRect::containsPoint(const GxPoint& point) const {
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool GxRect::intersectsRect(const GxRect& rect) const {
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
             rect.getMaxY() < getMinY());
}

float gxpDistance(const GxPoint& a, const GxPoint& b) {
    GxPoint d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

GxPoint gxpNormalize(const GxPoint& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length == 0.0f) {
        return GxPoint(1.0f, 0.0f);
    }
    return v / length;
}

float gxpToAngle(const GxPoint& v) {
    return std::atan2(v.y, v.x);
}

GxPoint gxpLerp(const GxPoint& a, const GxPoint& b, float alpha) {
    // alpha 0 gives a and 1 gives b; values outside that range extrapolate, so alpha 2 from (0,0)
    // towards (1,0) gives (2,0).
    return a * (1.0f - alpha) + b * alpha;
}

float clampf(float value, float minInclusive, float maxInclusive) {
    if (minInclusive > maxInclusive) {
        std::swap(minInclusive, maxInclusive);
    }
    if (value < minInclusive) {
        return minInclusive;
    }
    // A NaN value fails both comparisons and comes back as maxInclusive.
    return value < maxInclusive ? value : maxInclusive;
}

GxPoint gxpClamp(const GxPoint& p, const GxPoint& minInclusive, const GxPoint& maxInclusive) {
    return GxPoint(clampf(p.x, minInclusive.x, maxInclusive.x), clampf(p.y, minInclusive.y, maxInclusive.y));
}

GxPoint gxpRotateByAngle(const GxPoint& v, const GxPoint& pivot, float angle) {
    GxPoint d = v - pivot;
    float c = std::cos(angle);
    float s = std::sin(angle);
    // This is the 2D rotation of the offset from the pivot: an angle of pi/2 turns offset (1,0)
    // into about (0,1).
    return pivot + GxPoint(d.x * c - d.y * s, d.x * s + d.y * c);
}

bool gxpLineIntersect(const GxPoint& A, const GxPoint& B, const GxPoint& C, const GxPoint& D, float* s,
                      float* t) {
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) {
        return false;
    }
    const float BAx = B.x - A.x;
    const float BAy = B.y - A.y;
    const float DCx = D.x - C.x;
    const float DCy = D.y - C.y;
    const float ACx = A.x - C.x;
    const float ACy = A.y - C.y;

    // denom is the cross product of the two directions and is zero only for parallel lines. For
    // example, A(0,0) B(2,0) C(1,-1) D(1,1) give denom 4 and both numerators 2, so s = t = 0.5,
    // meeting at (1,0).
    const float denom = DCy * BAx - DCx * BAy;
    *s = DCx * ACy - DCy * ACx;
    *t = BAx * ACy - BAy * ACx;
    // On this path *s and *t keep the raw numerators rather than parameters along the lines.
    if (denom == 0.0f) {
        // Parallel: they meet only when they are the same line.
        return *s == 0.0f || *t == 0.0f;
    }
    *s = *s / denom;
    *t = *t / denom;
    return true;
}

}  // namespace gx
