/*
 * Builds, applies, composes and inverts 2D affine transforms, each stored as six floats in the
 * header's layout. Points are mapped with a double-precision sum. Rects are mapped by transforming
 * all four corners and taking their bounding box. Translate and Rotate put a step ahead of an
 * existing transform, Concat chains two transforms, and Invert undoes one.
 */
#include "engine/base/affine_transform.h"

#include <algorithm>
#include <cmath>

namespace gx {

const GxAffineTransform GxAffineTransformIdentity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

GxAffineTransform GxAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    return GxAffineTransform{a, b, c, d, tx, ty};
}

GxAffineTransform GxAffineTransformMakeIdentity() {
    return GxAffineTransformMake(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
}

GxPoint GxPointApplyAffineTransform(const GxPoint& point, const GxAffineTransform& t) {
    // Summed in double and rounded once, so nested node transforms drift less.
    const double x = static_cast<double>(t.a) * point.x + static_cast<double>(t.c) * point.y + t.tx;
    const double y = static_cast<double>(t.b) * point.x + static_cast<double>(t.d) * point.y + t.ty;
    return GxPoint(static_cast<float>(x), static_cast<float>(y));
}

GxRect GxRectApplyAffineTransform(const GxRect& rect, const GxAffineTransform& t) {
    const float top = rect.getMinY();
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const float bottom = rect.getMaxY();

    const GxPoint corners[4] = {
        GxPointApplyAffineTransform(GxPoint(left, top), t),
        GxPointApplyAffineTransform(GxPoint(right, top), t),
        GxPointApplyAffineTransform(GxPoint(left, bottom), t),
        GxPointApplyAffineTransform(GxPoint(right, bottom), t),
    };
    // Seeding from the first corner rather than from zero keeps the box right when every corner
    // lies on one side of the origin.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const GxPoint& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return GxRect(minX, minY, maxX - minX, maxY - minY);
}

GxAffineTransform GxAffineTransformTranslate(const GxAffineTransform& t, float x, float y) {
    // The new offset is the point (x, y) mapped through t. Example: a = d = 2 and tx = 10,
    // translated by (3, 4), gives tx = 16 and ty = 8.
    return GxAffineTransformMake(t.a, t.b, t.c, t.d, t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty);
}

GxAffineTransform GxAffineTransformRotate(const GxAffineTransform& t, float angle) {
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    // Multiplies t by the rotation matrix on the right, so only the linear part turns; tx and ty
    // are left as they were.
    return GxAffineTransformMake(t.a * c + t.c * s, t.b * c + t.d * s, t.c * c - t.a * s, t.d * c - t.b * s,
                                 t.tx, t.ty);
}

GxAffineTransform GxAffineTransformConcat(const GxAffineTransform& t1, const GxAffineTransform& t2) {
    // Example: t1 moves x by 5 and t2 scales by 2. The result has a = 2 and tx = 10, so x = 0
    // lands on 10.
    return GxAffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                                 t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                                 t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

GxAffineTransform GxAffineTransformInvert(const GxAffineTransform& t) {
    // Holds the reciprocal of the determinant. Example: a = d = 2 and tx = 10 give 0.25, so the
    // result has a = 0.5 and tx = -5, which undoes x -> 2x + 10.
    const float determinant = 1.0f / (t.a * t.d - t.b * t.c);
    return GxAffineTransformMake(determinant * t.d, -determinant * t.b, -determinant * t.c, determinant * t.a,
                                 determinant * (t.c * t.ty - t.d * t.tx),
                                 determinant * (t.b * t.tx - t.a * t.ty));
}

}  // namespace gx
