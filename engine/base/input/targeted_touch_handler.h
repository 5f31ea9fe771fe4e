// Registration of a receiver that is offered one touch at a time. A touch it claims at its
// begin stays with it until it ends or is cancelled; a swallowing handler hides the touches
// it claims from every handler after it.
#pragma once

#include "engine/base/input/touch_handler.h"
#include "engine/base/set.h"

namespace gx {

class GxTargetedTouchHandler : public GxTouchHandler {
public:
    ~GxTargetedTouchHandler() override;

    // Autoreleased; null when the delegate is not also a GxObject.
    static GxTargetedTouchHandler* create(GxTouchDelegate* delegate, int priority, bool swallowsTouches);

    bool initWithDelegate(GxTouchDelegate* delegate, int priority, bool swallowsTouches);

    bool isSwallowsTouches() const { return swallowsTouches; }
    GxSet* getClaimedTouches() const { return claimedTouches; }

private:
    using GxTouchHandler::initWithDelegate;

    bool swallowsTouches = false;
    GxSet* claimedTouches = nullptr;
};

}  // namespace gx
