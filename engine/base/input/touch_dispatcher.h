// Routes each touch phase from the GL view to the registered receivers: first to targeted
// handlers in priority order, one touch at a time (a claimed touch stays with its handler; a
// swallowing handler hides it from the rest), then the remaining set to standard handlers.
// Registrations changed from inside a receiver take effect when the phase ends.
#pragma once

#include "engine/base/array.h"
#include "engine/base/input/egl_touch_delegate.h"
#include "engine/base/input/touch_delegate.h"
#include "engine/base/object.h"

namespace gx {

class GxTouchHandler;

class GxTouchDispatcher : public GxObject, public EGLTouchDelegate {
public:
    GxTouchDispatcher();
    ~GxTouchDispatcher() override;

    bool init();

    bool isDispatchEvents() const { return dispatchEvents; }
    void setDispatchEvents(bool dispatch) { dispatchEvents = dispatch; }

    void addStandardDelegate(GxTouchDelegate* delegate, int priority);
    void addTargetedDelegate(GxTouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(GxTouchDelegate* delegate);
    void removeAllDelegates();

    // Inserts before the first handler of equal or higher priority; ignored when the
    // handler's delegate is already in the array.
    void forceAddHandler(GxTouchHandler* handler, GxArray* array);
    void forceRemoveDelegate(GxTouchDelegate* delegate);
    GxTouchHandler* findHandler(GxArray* array, GxTouchDelegate* delegate);

    // Dispatches one phase: 0 began, 1 moved, 2 ended, 3 cancelled.
    void touches(GxSet* touches, GxEvent* event, unsigned int index);

    void touchesBegan(GxSet* touches, GxEvent* event) override;
    void touchesMoved(GxSet* touches, GxEvent* event) override;
    void touchesEnded(GxSet* touches, GxEvent* event) override;
    void touchesCancelled(GxSet* touches, GxEvent* event) override;

    GxArray* getTargetedHandlers() const { return targetedHandlers; }
    GxArray* getStandardHandlers() const { return standardHandlers; }

private:
    void removeHandlerAt(GxArray* array, uint32_t index);
    void applyQueuedChanges();

    GxArray* targetedHandlers = nullptr;
    GxArray* standardHandlers = nullptr;
    bool locked = false;
    bool toAdd = false;
    bool toRemove = false;
    GxArray* handlersToAdd = nullptr;
    gxCArray* handlersToRemove = nullptr;
    bool toQuit = false;
    bool dispatchEvents = false;
    int handlerHelperData[4] = {0, 1, 2, 3};
};

}  // namespace gx
