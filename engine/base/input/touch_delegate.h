// Receivers of touches. Targeted receivers see one touch at a time and claim it by returning
// true from touchBegan; standard receivers see the whole set of a phase. Implementers are
// also GxObjects: the dispatcher keeps them alive through that part while registered.
#pragma once

namespace gx {

class GxTouch;
class GxSet;
// Platform event of a touch phase; always null here, so it stays opaque.
class GxEvent;

class GxTouchDelegate {
public:
    virtual ~GxTouchDelegate() = default;

    virtual bool touchBegan(GxTouch* touch, GxEvent* event) {
        (void)touch;
        (void)event;
        return false;
    }
    virtual void touchMoved(GxTouch* touch, GxEvent* event) {
        (void)touch;
        (void)event;
    }
    virtual void touchEnded(GxTouch* touch, GxEvent* event) {
        (void)touch;
        (void)event;
    }
    virtual void touchCancelled(GxTouch* touch, GxEvent* event) {
        (void)touch;
        (void)event;
    }

    virtual void touchesBegan(GxSet* touches, GxEvent* event) {
        (void)touches;
        (void)event;
    }
    virtual void touchesMoved(GxSet* touches, GxEvent* event) {
        (void)touches;
        (void)event;
    }
    virtual void touchesEnded(GxSet* touches, GxEvent* event) {
        (void)touches;
        (void)event;
    }
    virtual void touchesCancelled(GxSet* touches, GxEvent* event) {
        (void)touches;
        (void)event;
    }
};

}  // namespace gx
