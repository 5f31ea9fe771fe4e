// Targeted touch registration and its claimed touches.
#include "engine/base/input/targeted_touch_handler.h"

namespace gx {

// The claimed set is created by initWithDelegate, so a handler that was never initialised has none
// to release.
GxTargetedTouchHandler::~GxTargetedTouchHandler() {
    if (claimedTouches != nullptr) claimedTouches->release();
}

GxTargetedTouchHandler* GxTargetedTouchHandler::create(GxTouchDelegate* delegate, int priority,
                                                       bool swallowsTouches) {
    auto* handler = new GxTargetedTouchHandler();
    if (!handler->initWithDelegate(delegate, priority, swallowsTouches)) {
        handler->release();
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

bool GxTargetedTouchHandler::initWithDelegate(GxTouchDelegate* delegate, int priority, bool swallows) {
    if (!GxTouchHandler::initWithDelegate(delegate, priority)) return false;
    // Re-initialising replaces the claimed set, so touches claimed under the earlier registration
    // no longer reach this handler.
    if (claimedTouches != nullptr) claimedTouches->release();
    claimedTouches = new GxSet();
    // A swallowing handler also stops the targeted walk for a touch it claims, so lower-priority
    // targeted handlers never see it.
    swallowsTouches = swallows;
    return true;
}

}  // namespace gx
