// Registration of a receiver that sees every remaining touch of a phase as one set.
#pragma once

#include "engine/base/input/touch_handler.h"

namespace gx {

class GxStandardTouchHandler : public GxTouchHandler {
public:
    // Autoreleased; null when the delegate is not also a GxObject.
    static GxStandardTouchHandler* create(GxTouchDelegate* delegate, int priority);

    bool initWithDelegate(GxTouchDelegate* delegate, int priority) override;
};

}  // namespace gx
