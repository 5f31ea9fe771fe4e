// Layer input registration follows the running state: onEnter registers what is enabled,
// onExit removes it, and the setters act at once only while the layer runs.
#include "engine/scene/layer.h"

#include "engine/base/input/accelerometer.h"
#include "engine/base/input/keypad_dispatcher.h"
#include "engine/base/input/touch_dispatcher.h"
#include "engine/base/script_engine_manager.h"
#include "engine/scene/director.h"

namespace gx {

// Both are set before init runs, so every layer starts with them whatever init later does.
GxLayer::GxLayer() {
    ignoreAnchorPointForPosition = true;
    setAnchorPoint(GxPoint(0.5f, 0.5f));
}

// Balances the retain taken in registerScriptTouchHandler; the keypad and accelerometer entries
// are released the same way when set.
GxLayer::~GxLayer() {
    if (scriptTouchHandlerEntry) scriptTouchHandlerEntry->release();
    if (scriptKeypadHandlerEntry) scriptKeypadHandlerEntry->release();
    if (scriptAccelerateHandlerEntry) scriptAccelerateHandlerEntry->release();
}

// Deletes directly on failure, where the label classes call release; nothing else holds the layer
// yet.
GxLayer* GxLayer::create() {
    GxLayer* layer = new GxLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Fails without a director, since the content size comes from its window size: a 480x320 window
// gives a 480x320 layer. Touch and accelerometer flags are reset here, while keypadEnabled keeps
// its default.
bool GxLayer::init() {
    GxDirector* director = GxDirector::sharedDirector();
    if (!director) return false;
    setContentSize(director->getWinSize());
    touchEnabled = false;
    accelerometerEnabled = false;
    return true;
}

// A script touch entry, when present, decides the registration alone, and touchMode and
// touchPriority are ignored; its multi-touch case uses priority 0 just as all-at-once mode does.
// Without a dispatcher nothing is registered.
void GxLayer::registerWithTouchDispatcher() {
    GxTouchDispatcher* dispatcher = GxDirector::sharedDirector()->getTouchDispatcher();
    if (!dispatcher) return;
    if (scriptTouchHandlerEntry) {
        if (scriptTouchHandlerEntry->isMultiTouches()) {
            dispatcher->addStandardDelegate(this, 0);
        } else {
            dispatcher->addTargetedDelegate(this, scriptTouchHandlerEntry->getPriority(),
                                            scriptTouchHandlerEntry->getSwallowsTouches());
        }
        return;
    }
    if (touchMode == kGxTouchesAllAtOnce) {
        dispatcher->addStandardDelegate(this, 0);
    } else {
        dispatcher->addTargetedDelegate(this, touchPriority, true);
    }
}

// Drops any earlier entry first so at most one is held, and retains the new one until it is
// unregistered or the layer is destroyed. The dispatcher is not told, so a running, touch-enabled
// layer keeps its current registration until it registers again.
void GxLayer::registerScriptTouchHandler(int handler, bool isMultiTouches, int priority,
                                         bool swallowsTouches) {
    unregisterScriptTouchHandler();
    scriptTouchHandlerEntry =
        GxTouchScriptHandlerEntry::create(handler, isMultiTouches, priority, swallowsTouches);
    if (scriptTouchHandlerEntry) scriptTouchHandlerEntry->retain();
}

void GxLayer::unregisterScriptTouchHandler() {
    if (scriptTouchHandlerEntry) scriptTouchHandlerEntry->release();
    scriptTouchHandlerEntry = nullptr;
}

bool GxLayer::isTouchEnabled() {
    return touchEnabled;
}

// The early return stops a layer from being added to the dispatcher twice, or removed when it was
// never added.
void GxLayer::setTouchEnabled(bool enabled) {
    if (touchEnabled == enabled) return;
    touchEnabled = enabled;
    if (running) listenForTouches(enabled);
}

void GxLayer::setTouchMode(int mode) {
    if (touchMode == mode) return;
    touchMode = mode;
    // While not running, the off-and-on toggle only leaves the flag true again; the new mode takes
    // effect at the next onEnter.
    if (touchEnabled) {
        // Registering again is the only way to change how the dispatcher holds the layer.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int GxLayer::getTouchMode() {
    return touchMode;
}

void GxLayer::setTouchPriority(int priority) {
    if (touchPriority == priority) return;
    touchPriority = priority;
    // Same re-registration as setTouchMode; in all-at-once mode the new priority is stored but the
    // standard delegate stays at 0.
    if (touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int GxLayer::getTouchPriority() {
    return touchPriority;
}

bool GxLayer::isAccelerometerEnabled() {
    return accelerometerEnabled;
}

void GxLayer::setAccelerometerEnabled(bool enabled) {
    if (accelerometerEnabled == enabled) return;
    accelerometerEnabled = enabled;
    if (running) listenForAcceleration(enabled);
}

void GxLayer::setAccelerometerInterval(double seconds) {
    // The interval is not stored, so a call made before the accelerometer is on or the layer runs
    // is lost and must be repeated afterwards.
    if (!accelerometerEnabled || !running) return;
    if (GxAccelerometer* accelerometer = GxDirector::sharedDirector()->getAccelerometer()) {
        accelerometer->setAccelerometerInterval(static_cast<float>(seconds));
    }
}

bool GxLayer::isKeypadEnabled() {
    return keypadEnabled;
}

void GxLayer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled == enabled) return;
    keypadEnabled = enabled;
    if (running) listenForKeys(enabled);
}

void GxLayer::listenForTouches(bool on) {
    if (on) {
        registerWithTouchDispatcher();
    } else if (GxTouchDispatcher* dispatcher = GxDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->removeDelegate(this);
    }
}

void GxLayer::listenForAcceleration(bool on) {
    if (GxAccelerometer* accelerometer = GxDirector::sharedDirector()->getAccelerometer()) {
        accelerometer->setDelegate(on ? this : nullptr);
    }
}

void GxLayer::listenForKeys(bool on) {
    if (GxKeypadDispatcher* dispatcher = GxDirector::sharedDirector()->getKeypadDispatcher()) {
        if (on) {
            dispatcher->addDelegate(this);
        } else {
            dispatcher->removeDelegate(this);
        }
    }
}

void GxLayer::onEnter() {
    // Before the children enter, so a parent layer is registered ahead of the layers inside it.
    if (touchEnabled) listenForTouches(true);
    GxNode::onEnter();
    // Accelerometer and keys are registered after the children have entered, so for these sources
    // a child layer registers before its parent.
    if (accelerometerEnabled) listenForAcceleration(true);
    if (keypadEnabled) listenForKeys(true);
}

void GxLayer::onEnterTransitionDidFinish() {
    // Again: a layer of the outgoing scene may have taken the one accelerometer receiver
    // while a transition ran.
    if (accelerometerEnabled) listenForAcceleration(true);
    GxNode::onEnterTransitionDidFinish();
}

void GxLayer::onExit() {
    // All three sources are left before GxNode::onExit, so the parent stops listening before its
    // children do.
    if (touchEnabled) listenForTouches(false);
    if (accelerometerEnabled) listenForAcceleration(false);
    if (keypadEnabled) listenForKeys(false);
    GxNode::onExit();
}

// No script engine is ever installed, so the handlers keep only their plain behaviour.
bool GxLayer::touchBegan(GxTouch*, GxEvent*) {
    return true;
}

// The remaining handlers do nothing; subclasses override those they need.
void GxLayer::touchMoved(GxTouch*, GxEvent*) {}

void GxLayer::touchEnded(GxTouch*, GxEvent*) {}

void GxLayer::touchCancelled(GxTouch*, GxEvent*) {}

void GxLayer::touchesBegan(GxSet*, GxEvent*) {}

void GxLayer::touchesMoved(GxSet*, GxEvent*) {}

void GxLayer::touchesEnded(GxSet*, GxEvent*) {}

void GxLayer::touchesCancelled(GxSet*, GxEvent*) {}

void GxLayer::didAccelerate(GxAcceleration*) {}

void GxLayer::keyBackClicked() {}

void GxLayer::keyMenuClicked() {}

}  // namespace gx
