// The shared shape of the create factories that can refuse their arguments.
#pragma once

namespace gx {

// A new T that init(T*) sets up, autoreleased; when init refuses, the object is released
// and the factory gives null rather than a half-made action.
template <typename T, typename Init>
T* gxCreateAction(Init init) {
    T* action = new T();
    if (!init(action)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

}  // namespace gx
