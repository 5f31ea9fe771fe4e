/*
 * Checks each curve of AuFloatInterpolator by interpolating between a start and an end at chosen t
 * values, with each result expected within 1e-6.
 */
#include "engine/platform/audio/float_interpolator.h"

#include <gtest/gtest.h>

namespace {

using namespace gxaudio;

TEST(FloatInterpolator, Curves) {
    struct Case {
        int type;
        float start, end, t, expected;
    };
    // Linear 2 to 4 at 0.25 gives 2 + 0.25 × 2 = 2.5; the S-curve at 0.25 gives 0.15625, equal to
    // 3t² − 2t³ there; any t of 1 or more yields the end value, and an unknown type yields 0
    // before the end.
    const Case cases[] = {
        {kAuInterpolationLinear, 0, 1, 0.5f, 0.5f},
        {kAuInterpolationLinear, 2, 4, 0.25f, 2.5f},
        {kAuInterpolationSCurve, 0, 1, 0.5f, 0.5f},
        {kAuInterpolationSCurve, 0, 1, 0.25f, 0.15625f},
        {kAuInterpolationExponential, 0, 1, 0.0f, 0.0f},
        {kAuInterpolationExponential, 0, 1, 0.5f, 0.03025f},
        {kAuInterpolationExponential, 1, 0, 0.0f, 1.0f},
        {kAuInterpolationExponential, 1, 0, 0.5f, 1.0f / 32.0f},
        {kAuInterpolationLinear, 0, 1, 1.0f, 1.0f},
        {kAuInterpolationExponential, 0, 1, 3.0f, 1.0f},  // t >= 1 is the end
        {7, 3, 5, 0.5f, 0.0f},                            // unknown curve
        {7, 3, 5, 1.0f, 5.0f},
    };
    for (const Case& c : cases) {
        AuFloatInterpolator curve(c.type, c.start, c.end);
        EXPECT_NEAR(curve.interpolate(c.t), c.expected, 1e-6f) << c.type << " at " << c.t;
    }
}

}  // namespace
