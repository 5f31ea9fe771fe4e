// Keypad registrations. Nothing in the engine produces key events, so the queues only matter
// for a future key source, which must set locked while it dispatches.
#include "engine/base/input/keypad_dispatcher.h"

#include "engine/base/input/keypad_handler.h"

namespace gx {

GxKeypadDispatcher::GxKeypadDispatcher()
    : delegates(new GxArray()), handlersToAdd(gxCArrayNew(8)), handlersToRemove(gxCArrayNew(8)) {}

GxKeypadDispatcher::~GxKeypadDispatcher() {
    delegates->release();
    gxCArrayFree(handlersToAdd);
    gxCArrayFree(handlersToRemove);
}

void GxKeypadDispatcher::addDelegate(GxKeypadDelegate* delegate) {
    if (delegate == nullptr) return;
    // While locked, meaning a dispatch is running, the request is queued and flagged so that
    // delegates is not changed during iteration.
    if (locked) {
        gxCArrayAppendValue(handlersToAdd, delegate);
        toAdd = true;
    } else {
        forceAddDelegate(delegate);
    }
}

void GxKeypadDispatcher::removeDelegate(GxKeypadDelegate* delegate) {
    if (delegate == nullptr) return;
    // Removals are queued the same way as additions while locked, into their own queue.
    if (locked) {
        gxCArrayAppendValue(handlersToRemove, delegate);
        toRemove = true;
    } else {
        forceRemoveDelegate(delegate);
    }
}

void GxKeypadDispatcher::forceAddDelegate(GxKeypadDelegate* delegate) {
    // create returns null for a delegate with no GxObject part, and such a registration is then
    // dropped without notice.
    GxKeypadHandler* handler = GxKeypadHandler::create(delegate);
    if (handler != nullptr) delegates->addObject(handler);
}

void GxKeypadDispatcher::forceRemoveDelegate(GxKeypadDelegate* delegate) {
    gxArray* data = delegates->data;
    // The scan also stops at the first null slot.
    for (uint32_t i = 0; i < data->num && data->arr[i] != nullptr; ++i) {
        if (static_cast<GxKeypadHandler*>(data->arr[i])->getDelegate() == delegate) {
            // Only the first match is removed, so a delegate added twice keeps one handler.
            delegates->removeObjectAtIndex(i, true);
            return;
        }
    }
}

}  // namespace gx
