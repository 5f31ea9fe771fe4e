/*
 * Computes each curve directly from start, end and t, with no state kept between calls.
 */
#include "engine/platform/audio/float_interpolator.h"

#include <cmath>

namespace gxaudio {

float AuFloatInterpolator::interpolate(float t) const {
    if (t >= 1.0f) return end_;
    const float span = end_ - start_;
    switch (interpolationType_) {
        case kAuInterpolationLinear:
            return start_ + span * t;
        case kAuInterpolationSCurve:
            // With start 0 and end 1, t = 0.25 gives 0.15625 here against 0.25 on the linear
            // curve; both give 0.5 at t = 0.5.
            return start_ + span * t * t * (3.0f - 2.0f * t);
        case kAuInterpolationExponential:
            if (end_ > start_)
                return start_ + span * (t == 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f)) - 0.001f);
            return start_ + span * (1.0f - std::exp2(-10.0f * t));
        default:
            return 0.0f;
    }
}

}  // namespace gxaudio
