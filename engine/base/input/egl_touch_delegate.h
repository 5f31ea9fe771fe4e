// The entry through which the GL view hands each touch phase to the engine.
#pragma once

namespace gx {

class GxSet;
class GxEvent;

class EGLTouchDelegate {
public:
    virtual void touchesBegan(GxSet* touches, GxEvent* event) = 0;
    virtual void touchesMoved(GxSet* touches, GxEvent* event) = 0;
    virtual void touchesEnded(GxSet* touches, GxEvent* event) = 0;
    virtual void touchesCancelled(GxSet* touches, GxEvent* event) = 0;
    virtual ~EGLTouchDelegate() = default;
};

}  // namespace gx
