// One keypad registration: holds its receiver alive for as long as it is registered.
#pragma once

#include "engine/base/input/keypad_delegate.h"
#include "engine/base/object.h"

namespace gx {

class GxKeypadHandler : public GxObject {
public:
    ~GxKeypadHandler() override;

    // Null when the delegate is not also a GxObject.
    static GxKeypadHandler* create(GxKeypadDelegate* delegate);
    virtual bool initWithDelegate(GxKeypadDelegate* delegate);

    GxKeypadDelegate* getDelegate() const { return delegate; }

private:
    GxKeypadDelegate* delegate = nullptr;
};

}  // namespace gx
