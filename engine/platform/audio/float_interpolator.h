// A float moving from a start to an end value as t runs from 0 to 1, along a straight line,
// an S-curve or an exponential curve; the audio fades are built on it.
#pragma once

#include "engine/base/object.h"

namespace gxaudio {

enum { kAuInterpolationLinear = 0, kAuInterpolationSCurve = 1, kAuInterpolationExponential = 2 };

class AuFloatInterpolator : public gx::GxObject {
public:
    AuFloatInterpolator(int type, float startVal, float endVal)
        : start_(startVal), end_(endVal), interpolationType_(type) {}

    // `end` for t >= 1; 0 for an unknown type.
    float interpolate(float t) const;

    float start() const { return start_; }
    void setStart(float start) { start_ = start; }
    float end() const { return end_; }
    void setEnd(float end) { end_ = end; }
    int interpolationType() const { return interpolationType_; }
    void setInterpolationType(int type) { interpolationType_ = type; }

private:
    float start_;
    float end_;
    int interpolationType_;
};

}  // namespace gxaudio
