// The action that runs a progress timer's percentage towards a target over a duration.
#pragma once

#include "engine/scene/actions/action_interval.h"

namespace gx {

class GxProgressTo : public GxActionInterval {
public:
    static GxProgressTo* create(float duration, float percent);

    GxObject* copyWithZone(GxZone* zone) override;
    // A timer that stands full starts again from empty, so a repeated run refills it.
    void startWithTarget(GxNode* node) override;
    // Changes nothing when the target is not a progress timer.
    void update(float t) override;

protected:
    float to = 0.0f;
    float from = 0.0f;
};

}  // namespace gx
