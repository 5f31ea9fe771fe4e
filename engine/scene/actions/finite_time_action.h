// An action with a duration that can, where the class allows, be played backwards.
#pragma once

#include "engine/scene/actions/action.h"

namespace gx {

class GxFiniteTimeAction : public GxAction {
public:
    GxFiniteTimeAction();
    ~GxFiniteTimeAction() override;

    GxObject* copyWithZone(GxZone* zone) override;

    // A new autoreleased action playing this one backwards, or null when the class has none.
    virtual GxFiniteTimeAction* reverse();

    float getDuration() const { return duration; }
    void setDuration(float seconds) { duration = seconds; }

protected:
    float duration = 0.0f;
};

}  // namespace gx
