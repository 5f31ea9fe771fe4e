// Touch phase routing and the registration queues used while a phase is dispatched.
#include "engine/base/input/touch_dispatcher.h"

#include "engine/base/input/standard_touch_handler.h"
#include "engine/base/input/targeted_touch_handler.h"
#include "engine/base/input/touch.h"
#include "engine/base/set.h"

namespace gx {

namespace {
enum PhaseType { kBegan = 0, kMoved = 1, kEnded = 2, kCancelled = 3 };
}

GxTouchDispatcher::GxTouchDispatcher() = default;

GxTouchDispatcher::~GxTouchDispatcher() {
    if (targetedHandlers != nullptr) targetedHandlers->release();
    if (standardHandlers != nullptr) standardHandlers->release();
    if (handlersToAdd != nullptr) handlersToAdd->release();
    // The removal queue is a plain C array of receiver pointers, freed here without releasing
    // them.
    gxCArrayFree(handlersToRemove);
}

bool GxTouchDispatcher::init() {
    // Events flow only after init, since dispatchEvents starts false and each phase entry point
    // checks it.
    dispatchEvents = true;
    // The arrays are built on the first init only; a later init resets the flags and keeps
    // existing registrations.
    if (targetedHandlers == nullptr) {
        targetedHandlers = new GxArray();
        targetedHandlers->initWithCapacity(8);
        standardHandlers = new GxArray();
        standardHandlers->initWithCapacity(4);
        handlersToAdd = new GxArray();
        handlersToAdd->initWithCapacity(8);
        handlersToRemove = gxCArrayNew(8);
    }
    locked = toAdd = toRemove = toQuit = false;
    // Maps phase indices to phase types one to one; touches reads its type through this table.
    for (int i = 0; i < 4; ++i) handlerHelperData[i] = i;
    return true;
}

void GxTouchDispatcher::forceAddHandler(GxTouchHandler* handler, GxArray* array) {
    uint32_t index = 0;
    gxArray* data = array->data;
    // Counts every handler of strictly lower priority. For priorities 0, 5, 5, 10 and a new 5 the
    // count is 1, so the newcomer goes before both 5s.
    for (uint32_t i = 0; i < data->num && data->arr[i] != nullptr; ++i) {
        auto* existing = static_cast<GxTouchHandler*>(data->arr[i]);
        // A receiver registered twice keeps its first registration and priority, even when the
        // second asks for a different one.
        if (existing->getDelegate() == handler->getDelegate()) return;
        if (existing->getPriority() < handler->getPriority()) ++index;
    }
    array->insertObject(handler, index);
}

void GxTouchDispatcher::addStandardDelegate(GxTouchDelegate* delegate, int priority) {
    GxStandardTouchHandler* handler = GxStandardTouchHandler::create(delegate, priority);
    // Null when the receiver is not a GxObject; such receivers are never registered.
    if (handler == nullptr) return;
    if (!locked) {
        forceAddHandler(handler, standardHandlers);
        return;
    }
    // A removal queued during this phase is cancelled instead, so the existing registration stays,
    // with its old priority, and the new handler is dropped.
    if (gxCArrayContainsValue(handlersToRemove, delegate)) {
        gxCArrayRemoveValue(handlersToRemove, delegate);
        return;
    }
    // The queued handler is placed by forceAddHandler when the outermost phase ends, and its
    // duplicate check still applies then.
    handlersToAdd->addObject(handler);
    toAdd = true;
}

void GxTouchDispatcher::addTargetedDelegate(GxTouchDelegate* delegate, int priority, bool swallowsTouches) {
    GxTargetedTouchHandler* handler = GxTargetedTouchHandler::create(delegate, priority, swallowsTouches);
    if (handler == nullptr) return;
    if (!locked) {
        forceAddHandler(handler, targetedHandlers);
        return;
    }
    if (gxCArrayContainsValue(handlersToRemove, delegate)) {
        gxCArrayRemoveValue(handlersToRemove, delegate);
        return;
    }
    handlersToAdd->addObject(handler);
    toAdd = true;
}

void GxTouchDispatcher::removeHandlerAt(GxArray* array, uint32_t index) {
    // Out of the array before the release: the receiver's destructor may come back here.
    GxObject* handler = array->data->arr[index];
    array->removeObjectAtIndex(index, false);
    handler->release();
}

void GxTouchDispatcher::removeDelegate(GxTouchDelegate* delegate) {
    if (delegate == nullptr) return;
    if (!locked) {
        forceRemoveDelegate(delegate);
        return;
    }
    // A receiver added and removed within the same phase is dropped from the add queue and never
    // registered; only its first queued handler is removed.
    gxArray* pending = handlersToAdd->data;
    for (uint32_t i = 0; i < pending->num && pending->arr[i] != nullptr; ++i) {
        if (static_cast<GxTouchHandler*>(pending->arr[i])->getDelegate() == delegate) {
            removeHandlerAt(handlersToAdd, i);
            return;
        }
    }
    // Applied before queued additions when the phase ends.
    gxCArrayAppendValue(handlersToRemove, delegate);
    toRemove = true;
}

void GxTouchDispatcher::forceRemoveDelegate(GxTouchDelegate* delegate) {
    // Looks in both arrays, since the same receiver may hold one standard and one targeted
    // registration.
    for (GxArray* array : {standardHandlers, targetedHandlers}) {
        gxArray* data = array->data;
        for (uint32_t i = 0; i < data->num && data->arr[i] != nullptr; ++i) {
            if (static_cast<GxTouchHandler*>(data->arr[i])->getDelegate() == delegate) {
                removeHandlerAt(array, i);
                // Each array holds a receiver at most once, so the search stops at the first
                // match.
                break;
            }
        }
    }
}

GxTouchHandler* GxTouchDispatcher::findHandler(GxArray* array, GxTouchDelegate* delegate) {
    gxArray* data = array->data;
    for (uint32_t i = 0; i < data->num && data->arr[i] != nullptr; ++i) {
        auto* handler = static_cast<GxTouchHandler*>(data->arr[i]);
        if (handler->getDelegate() == delegate) return handler;
    }
    return nullptr;
}

void GxTouchDispatcher::removeAllDelegates() {
    if (locked) {
        // The clear runs last when the phase ends, after queued additions, so it also drops
        // receivers added during the phase.
        toQuit = true;
        return;
    }
    standardHandlers->removeAllObjects();
    targetedHandlers->removeAllObjects();
}

void GxTouchDispatcher::touches(GxSet* touchSet, GxEvent* event, unsigned int index) {
    // An index above 3 has no phase type and is ignored.
    if (touchSet == nullptr || index > 3) return;

    // A receiver that feeds a phase back in must not apply the queues under the outer walk.
    const bool outermost = !locked;
    locked = true;
    const int type = handlerHelperData[index];

    // A copy is needed only when both kinds exist, because only then do swallowed touches have to
    // be hidden from standard handlers; otherwise remaining is the caller's set itself.
    const bool needsMutableSet = targetedHandlers->count() > 0 && standardHandlers->count() > 0;
    GxSet* remaining = needsMutableSet ? touchSet->mutableCopy() : touchSet;

    if (targetedHandlers->count() > 0) {
        // Each touch walks the targeted handlers in priority order, so a higher-priority handler
        // always decides first whether a touch is swallowed.
        for (GxObject* object : *touchSet) {
            auto* touch = static_cast<GxTouch*>(object);
            gxArray* data = targetedHandlers->data;
            for (uint32_t i = 0; i < data->num && data->arr[i] != nullptr; ++i) {
                auto* handler = static_cast<GxTargetedTouchHandler*>(data->arr[i]);
                GxTouchDelegate* delegate = handler->getDelegate();
                GxSet* claimed = handler->getClaimedTouches();
                bool claims = false;
                // At began every handler is asked until a swallowing one claims; a non-swallowing
                // claim records the touch and the walk goes on.
                if (type == kBegan) {
                    claims = delegate->touchBegan(touch, event);
                    if (claims) claimed->addObject(touch);
                } else if (claimed->containsObject(touch)) {
                    claims = true;
                    if (type == kMoved) {
                        delegate->touchMoved(touch, event);
                    } else if (type == kEnded) {
                        delegate->touchEnded(touch, event);
                        claimed->removeObject(touch);
                    } else {
                        delegate->touchCancelled(touch, event);
                        claimed->removeObject(touch);
                    }
                }
                if (claims && handler->isSwallowsTouches()) {
                    if (needsMutableSet) remaining->removeObject(touch);
                    break;
                }
            }
        }
    }

    // Standard handlers are skipped when every touch was swallowed, so they never get an empty
    // set.
    if (standardHandlers->count() > 0 && remaining->count() > 0) {
        gxArray* data = standardHandlers->data;
        for (uint32_t i = 0; i < data->num && data->arr[i] != nullptr; ++i) {
            GxTouchDelegate* delegate = static_cast<GxTouchHandler*>(data->arr[i])->getDelegate();
            switch (type) {
                case kBegan:
                    delegate->touchesBegan(remaining, event);
                    break;
                case kMoved:
                    delegate->touchesMoved(remaining, event);
                    break;
                case kEnded:
                    delegate->touchesEnded(remaining, event);
                    break;
                default:
                    delegate->touchesCancelled(remaining, event);
                    break;
            }
        }
    }

    if (needsMutableSet) remaining->release();

    // Only the outermost call unlocks and applies the queues, so registrations stay fixed for the
    // whole phase, including nested dispatches.
    if (outermost) {
        locked = false;
        applyQueuedChanges();
    }
}

void GxTouchDispatcher::applyQueuedChanges() {
    // Removals come before additions, so a receiver removed and then re-added elsewhere in the
    // same phase ends up registered.
    if (toRemove) {
        toRemove = false;
        for (uint32_t i = 0; i < handlersToRemove->num; ++i) {
            forceRemoveDelegate(static_cast<GxTouchDelegate*>(handlersToRemove->arr[i]));
        }
        gxCArrayRemoveAllValues(handlersToRemove);
    }
    if (toAdd) {
        toAdd = false;
        gxArray* pending = handlersToAdd->data;
        for (uint32_t i = 0; i < pending->num && pending->arr[i] != nullptr; ++i) {
            auto* handler = static_cast<GxTouchHandler*>(pending->arr[i]);
            // The handler's concrete type decides which array it joins.
            if (dynamic_cast<GxTargetedTouchHandler*>(handler) != nullptr) {
                forceAddHandler(handler, targetedHandlers);
            } else {
                forceAddHandler(handler, standardHandlers);
            }
        }
        handlersToAdd->removeAllObjects();
    }
    if (toQuit) {
        toQuit = false;
        standardHandlers->removeAllObjects();
        targetedHandlers->removeAllObjects();
    }
}

// Entry points used by the GL view; each maps a phase to its index and drops the phase when
// dispatching is off.
void GxTouchDispatcher::touchesBegan(GxSet* touchSet, GxEvent* event) {
    if (dispatchEvents) touches(touchSet, event, 0);
}

void GxTouchDispatcher::touchesMoved(GxSet* touchSet, GxEvent* event) {
    if (dispatchEvents) touches(touchSet, event, 1);
}

void GxTouchDispatcher::touchesEnded(GxSet* touchSet, GxEvent* event) {
    if (dispatchEvents) touches(touchSet, event, 2);
}

void GxTouchDispatcher::touchesCancelled(GxSet* touchSet, GxEvent* event) {
    if (dispatchEvents) touches(touchSet, event, 3);
}

}  // namespace gx
