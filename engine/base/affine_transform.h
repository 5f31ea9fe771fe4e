// 2D affine transforms for node-to-parent conversions: (x, y) maps to
// (a*x + c*y + tx, b*x + d*y + ty).
#pragma once

#include "engine/base/geometry.h"

namespace gx {

struct GxAffineTransform {
    float a, b, c, d;
    float tx, ty;
};

extern const GxAffineTransform GxAffineTransformIdentity;

GxAffineTransform GxAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
GxAffineTransform GxAffineTransformMakeIdentity();
GxPoint GxPointApplyAffineTransform(const GxPoint& point, const GxAffineTransform& t);
// The axis-aligned box around the four transformed corners.
GxRect GxRectApplyAffineTransform(const GxRect& rect, const GxAffineTransform& t);
// The translation or rotation (radians) is applied before t.
GxAffineTransform GxAffineTransformTranslate(const GxAffineTransform& t, float x, float y);
GxAffineTransform GxAffineTransformRotate(const GxAffineTransform& t, float angle);
// t1 first, then t2.
GxAffineTransform GxAffineTransformConcat(const GxAffineTransform& t1, const GxAffineTransform& t2);
// A singular transform yields infinities.
GxAffineTransform GxAffineTransformInvert(const GxAffineTransform& t);

}  // namespace gx
