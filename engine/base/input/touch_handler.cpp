// Touch registration record.
#include "engine/base/input/touch_handler.h"

namespace gx {

GxTouchHandler::~GxTouchHandler() {
    if (delegateObject != nullptr) delegateObject->release();
}

bool GxTouchHandler::initWithDelegate(GxTouchDelegate* aDelegate, int aPriority) {
    // Cross-casts because the receiver interface is not itself a GxObject; only an object with
    // reference counting can be kept alive.
    auto* object = dynamic_cast<GxObject*>(aDelegate);
    if (object == nullptr) return false;
    // Retains the new object before releasing the old one, so re-initialising with the same
    // receiver never lets it reach zero.
    object->retain();
    if (delegateObject != nullptr) delegateObject->release();
    delegate = aDelegate;
    delegateObject = object;
    priority = aPriority;
    return true;
}

}  // namespace gx
