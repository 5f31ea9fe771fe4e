// Registrations of back and menu key receivers. Additions and removals requested while a
// dispatch is running are queued and applied when it ends.
#pragma once

#include "engine/base/array.h"
#include "engine/base/input/keypad_delegate.h"
#include "engine/base/object.h"

namespace gx {

class GxKeypadDispatcher : public GxObject {
public:
    GxKeypadDispatcher();
    ~GxKeypadDispatcher() override;

    void addDelegate(GxKeypadDelegate* delegate);
    void removeDelegate(GxKeypadDelegate* delegate);
    // No duplicate check: a delegate added twice gets two handlers.
    void forceAddDelegate(GxKeypadDelegate* delegate);
    // Removes the first handler of the delegate.
    void forceRemoveDelegate(GxKeypadDelegate* delegate);

    GxArray* getDelegates() const { return delegates; }

private:
    GxArray* delegates;
    bool locked = false;
    bool toAdd = false;
    bool toRemove = false;
    gxCArray* handlersToAdd;
    gxCArray* handlersToRemove;
};

}  // namespace gx
