#include "engine/base/affine_transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gx {
namespace {

void expectNear(const GxAffineTransform& actual, const GxAffineTransform& expected) {
    const float tolerance = 1e-5f;
    EXPECT_NEAR(actual.a, expected.a, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.c, expected.c, tolerance);
    EXPECT_NEAR(actual.d, expected.d, tolerance);
    EXPECT_NEAR(actual.tx, expected.tx, tolerance);
    EXPECT_NEAR(actual.ty, expected.ty, tolerance);
}

TEST(GxAffineTransform, InvertAndConcatGiveIdentity) {
    expectNear(GxAffineTransformInvert(GxAffineTransformMake(2, 0, 0, 2, 0, 0)),
               GxAffineTransformMake(0.5f, 0, 0, 0.5f, 0, 0));

    GxAffineTransform t = GxAffineTransformTranslate(GxAffineTransformMakeIdentity(), 30, -7);
    t = GxAffineTransformRotate(t, 0.7f);
    t = GxAffineTransformConcat(t, GxAffineTransformMake(1.5f, 0, 0, 0.25f, 3, 4));
    expectNear(GxAffineTransformConcat(t, GxAffineTransformInvert(t)), GxAffineTransformIdentity);
}

TEST(GxAffineTransform, SingularInverseIsInfiniteNotAnError) {
    const GxAffineTransform inverse = GxAffineTransformInvert(GxAffineTransformMake(0, 0, 0, 0, 1, 1));
    EXPECT_FALSE(std::isfinite(inverse.a) && std::isfinite(inverse.tx));
}

TEST(GxAffineTransform, ConcatAppliesTheFirstTransformFirst) {
    const GxAffineTransform scale = GxAffineTransformMake(2, 0, 0, 2, 0, 0);
    const GxAffineTransform move = GxAffineTransformMake(1, 0, 0, 1, 10, 0);
    const GxPoint p = GxPointApplyAffineTransform(GxPoint(1, 1), GxAffineTransformConcat(scale, move));
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    // Translate and rotate act before the transform they are given.
    const GxPoint q = GxPointApplyAffineTransform(GxPoint(1, 1), GxAffineTransformTranslate(scale, 10, 0));
    EXPECT_FLOAT_EQ(q.x, 22.0f);
    const GxPoint r = GxPointApplyAffineTransform(
        GxPoint(1, 0), GxAffineTransformRotate(move, static_cast<float>(M_PI / 2)));
    EXPECT_NEAR(r.x, 10.0f, 1e-6);
    EXPECT_NEAR(r.y, 1.0f, 1e-6);
}

TEST(GxAffineTransform, RectBecomesTheBoxAroundItsTransformedCorners) {
    const GxAffineTransform rotate =
        GxAffineTransformRotate(GxAffineTransformIdentity, static_cast<float>(M_PI / 2));
    const GxRect box = GxRectApplyAffineTransform(GxRect(0, 0, 10, 20), rotate);
    EXPECT_NEAR(box.origin.x, -20.0f, 1e-5);
    EXPECT_NEAR(box.origin.y, 0.0f, 1e-5);
    EXPECT_NEAR(box.size.width, 20.0f, 1e-5);
    EXPECT_NEAR(box.size.height, 10.0f, 1e-5);
}

TEST(GxAffineTransform, PointIsSummedInDoublePrecision) {
    // In float, 1e8 + 1 - 1e8 loses the 1; the double-precision sum keeps it.
    const GxAffineTransform t = GxAffineTransformMake(1, 0, 1, 1, -1e8f, 0);
    const GxPoint p = GxPointApplyAffineTransform(GxPoint(1e8f, 1), t);
    EXPECT_EQ(p.x, 1.0f);
}

}  // namespace
}  // namespace gx
