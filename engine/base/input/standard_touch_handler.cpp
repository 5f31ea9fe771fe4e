// Standard touch registration.
#include "engine/base/input/standard_touch_handler.h"

namespace gx {

// Pairs new with release on a failed init, and autoreleases on success, so a caller that keeps the
// handler must retain it.
GxStandardTouchHandler* GxStandardTouchHandler::create(GxTouchDelegate* delegate, int priority) {
    auto* handler = new GxStandardTouchHandler();
    if (!handler->initWithDelegate(delegate, priority)) {
        handler->release();
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

// Adds nothing to the base registration; a standard handler differs only by which dispatcher array
// it is placed in.
bool GxStandardTouchHandler::initWithDelegate(GxTouchDelegate* delegate, int priority) {
    return GxTouchHandler::initWithDelegate(delegate, priority);
}

}  // namespace gx
