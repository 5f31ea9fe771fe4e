// Keypad registration record.
#include "engine/base/input/keypad_handler.h"

namespace gx {

GxKeypadHandler::~GxKeypadHandler() {
    if (auto* object = dynamic_cast<GxObject*>(delegate)) object->release();
}

GxKeypadHandler* GxKeypadHandler::create(GxKeypadDelegate* delegate) {
    auto* handler = new GxKeypadHandler();
    if (!handler->initWithDelegate(delegate)) {
        handler->release();
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

bool GxKeypadHandler::initWithDelegate(GxKeypadDelegate* aDelegate) {
    // The handler owns its receiver through the receiver's GxObject part; without one there
    // is nothing to keep alive and the registration would dangle.
    auto* object = dynamic_cast<GxObject*>(aDelegate);
    if (object == nullptr) return false;
    object->retain();
    delegate = aDelegate;
    return true;
}

}  // namespace gx
