// One touch registration: a receiver and its priority (lower values are served first). The
// handler keeps the receiver alive through its GxObject part for as long as it lives.
#pragma once

#include "engine/base/input/touch_delegate.h"
#include "engine/base/object.h"

namespace gx {

class GxTouchHandler : public GxObject {
public:
    ~GxTouchHandler() override;

    // False when the delegate is not also a GxObject, which the handler could not keep alive.
    virtual bool initWithDelegate(GxTouchDelegate* delegate, int priority);

    GxTouchDelegate* getDelegate() const { return delegate; }
    int getPriority() const { return priority; }

protected:
    GxTouchHandler() = default;

private:
    GxTouchDelegate* delegate = nullptr;
    GxObject* delegateObject = nullptr;
    int priority = 0;
};

}  // namespace gx
