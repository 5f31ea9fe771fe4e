// A screen-sized node that receives input: touches from the director's touch dispatcher,
// accelerometer samples and the back and menu keys. It is registered with the dispatchers
// only while it runs, so a layer that leaves the screen stops receiving input by itself.
// Every screen of the game is a layer that switches on the input it needs.
#pragma once

#include "engine/base/input/accelerometer_delegate.h"
#include "engine/base/input/keypad_delegate.h"
#include "engine/base/input/touch_delegate.h"
#include "engine/scene/node.h"

namespace gx {

class GxScriptHandlerEntry;
class GxTouchScriptHandlerEntry;

// Touch modes of a layer.
enum {
    kGxTouchesAllAtOnce = 0,
    kGxTouchesOneByOne = 1,
};

class GxLayer : public GxNode,
                public GxTouchDelegate,
                public GxAccelerometerDelegate,
                public GxKeypadDelegate {
public:
    GxLayer();
    ~GxLayer() override;

    static GxLayer* create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // A layer claims every single touch offered to it unless a subclass decides otherwise.
    bool touchBegan(GxTouch* touch, GxEvent* event) override;
    void touchMoved(GxTouch* touch, GxEvent* event) override;
    void touchEnded(GxTouch* touch, GxEvent* event) override;
    void touchCancelled(GxTouch* touch, GxEvent* event) override;
    void touchesBegan(GxSet* touches, GxEvent* event) override;
    void touchesMoved(GxSet* touches, GxEvent* event) override;
    void touchesEnded(GxSet* touches, GxEvent* event) override;
    void touchesCancelled(GxSet* touches, GxEvent* event) override;
    void didAccelerate(GxAcceleration* acceleration) override;

    // All at once: a standard delegate at priority 0 (touchPriority is not used); one by
    // one: a targeted delegate at touchPriority that swallows what it claims.
    virtual void registerWithTouchDispatcher();
    virtual void registerScriptTouchHandler(int handler, bool isMultiTouches, int priority,
                                            bool swallowsTouches);
    virtual void unregisterScriptTouchHandler();

    virtual bool isTouchEnabled();
    // Registers or unregisters at once when running; otherwise only stored.
    virtual void setTouchEnabled(bool enabled);
    virtual void setTouchMode(int mode);
    virtual int getTouchMode();
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority();
    virtual bool isAccelerometerEnabled();
    virtual void setAccelerometerEnabled(bool enabled);
    // Only while the accelerometer is enabled and the layer runs.
    virtual void setAccelerometerInterval(double seconds);
    virtual bool isKeypadEnabled();
    virtual void setKeypadEnabled(bool enabled);
    void keyBackClicked() override;
    void keyMenuClicked() override;

    GxTouchScriptHandlerEntry* getScriptTouchHandlerEntry() const { return scriptTouchHandlerEntry; }

protected:
    bool touchEnabled = false;
    bool accelerometerEnabled = false;
    bool keypadEnabled = false;
    GxTouchScriptHandlerEntry* scriptTouchHandlerEntry = nullptr;
    GxScriptHandlerEntry* scriptKeypadHandlerEntry = nullptr;
    GxScriptHandlerEntry* scriptAccelerateHandlerEntry = nullptr;
    int touchPriority = 0;
    int touchMode = kGxTouchesAllAtOnce;

private:
    // The layer joins or leaves one input source; a source the director lacks is skipped.
    void listenForTouches(bool on);
    void listenForAcceleration(bool on);
    void listenForKeys(bool on);
};

}  // namespace gx
