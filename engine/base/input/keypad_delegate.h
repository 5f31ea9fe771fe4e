// Receiver of the back and menu keys. Implementers are also GxObjects (layers); the keypad
// dispatcher keeps them alive through that part while they are registered.
#pragma once

namespace gx {

class GxKeypadDelegate {
public:
    virtual ~GxKeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

}  // namespace gx
