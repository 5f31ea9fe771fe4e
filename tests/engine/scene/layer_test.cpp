// Layers and the input dispatchers: registration follows the running state and the touch
// settings, and touches fed through a GL view reach the layers the dispatcher chooses.
#include "engine/scene/layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/input/keypad_dispatcher.h"
#include "engine/base/input/standard_touch_handler.h"
#include "engine/base/input/targeted_touch_handler.h"
#include "engine/base/input/touch.h"
#include "engine/base/input/touch_dispatcher.h"
#include "engine/base/set.h"
#include "engine/platform/accelerometer_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/egl_view_protocol.h"

namespace gx {
namespace {

// A GL view without a surface: it only turns platform touches into dispatcher calls.
class TouchOnlyView : public GxEGLViewProtocol {
public:
    // Each override does nothing and isOpenGLReady answers true, so the view can be built and
    // handed touches without any GL surface behind it.
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// Logs what the dispatcher hands it.
class RecordingLayer : public GxLayer {
public:
    // Returns an autoreleased layer. The pool owns it, so the pointer stays good until TearDown
    // purges the pool, unless something else such as a parent's addChild retains it.
    static RecordingLayer* make(const char* name, std::vector<std::string>* log) {
        auto* layer = new RecordingLayer();
        layer->init();
        layer->autorelease();
        layer->name = name;
        layer->log = log;
        return layer;
    }
    // Logs the id the touch object carries, which is the view's own index and not the platform id:
    // a platform touch with id 7 is logged as began0. Returning the base answer keeps the default
    // claim that the dispatch test relies on.
    bool touchBegan(GxTouch* touch, GxEvent* event) override {
        log->push_back(name + ".began" + std::to_string(touch->getId()));
        return GxLayer::touchBegan(touch, event);
    }
    void touchEnded(GxTouch* touch, GxEvent*) override {
        log->push_back(name + ".ended" + std::to_string(touch->getId()));
    }
    // The standard path hands over all touches of one phase as a set, so the log records its size:
    // one finger gives touchesBegan1.
    void touchesBegan(GxSet* touches, GxEvent*) override {
        log->push_back(name + ".touchesBegan" + std::to_string(touches->count()));
    }
    void touchesEnded(GxSet* touches, GxEvent*) override {
        log->push_back(name + ".touchesEnded" + std::to_string(touches->count()));
    }

    std::string name;
    // Not owned: it points at a vector local to the test, which must outlive every dispatch to
    // this layer.
    std::vector<std::string>* log = nullptr;
};

// The director, and with it the touch dispatcher, is a shared singleton, so every test must leave
// it without handlers of its own.
class LayerTest : public ::testing::Test {
protected:
    // A new layer takes this window size, 320 x 240, as its content size. Making the dispatcher
    // the view's touch delegate is what lets touch() reach the layers.
    void SetUp() override {
        director = GxDirector::sharedDirector();
        director->setWinSizeInPoints(GxSize(320, 240));
        dispatcher = director->getTouchDispatcher();
        view.setFrameSize(320, 240);
        view.setTouchDelegate(dispatcher);
    }
    void TearDown() override {
        // Removes any handler a test left registered, for example when a test fails before its
        // onExit.
        dispatcher->removeAllDelegates();
        // The accelerometer dispatcher keeps a single delegate, as getDelegate shows, so handing
        // it null clears any layer a test left there.
        AccelerometerDispatcher::sharedAccelerometerDispatcher()->addDelegate(nullptr);
        GxPoolManager::purgePoolManager();
    }

    // Returns null when the layer has no handler in the standard list, which is how the tests
    // check that it is not registered.
    GxTouchHandler* standardHandlerOf(GxLayer* layer) {
        return dispatcher->findHandler(dispatcher->getStandardHandlers(), layer);
    }
    GxTargetedTouchHandler* targetedHandlerOf(GxLayer* layer) {
        return static_cast<GxTargetedTouchHandler*>(
            dispatcher->findHandler(dispatcher->getTargetedHandlers(), layer));
    }
    // phase picks one of the view's handleTouches* members. The single finger is wrapped in
    // one-element arrays, and its coordinates go through unchanged.
    void touch(void (GxEGLViewProtocol::*phase)(int, int[], float[], float[]), int id, float x, float y) {
        int ids[] = {id};
        float xs[] = {x};
        float ys[] = {y};
        (view.*phase)(1, ids, xs, ys);
    }

    GxDirector* director = nullptr;
    GxTouchDispatcher* dispatcher = nullptr;
    TouchOnlyView view;
};

// With the anchor point ignored for position, the bounding box starts at the position itself:
// setPosition(10, 20) gives origin (10, 20).
TEST_F(LayerTest, IsWindowSizedAndPlacedByItsLowerLeftCorner) {
    GxLayer* layer = GxLayer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize().width, 320.0f);
    EXPECT_EQ(layer->getContentSize().height, 240.0f);
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    layer->setPosition(10, 20);
    const GxRect box = layer->boundingBox();
    EXPECT_EQ(box.origin.x, 10.0f);
    EXPECT_EQ(box.origin.y, 20.0f);
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    EXPECT_FALSE(layer->isKeypadEnabled());
}

// Priority and the enabled flag are set before onEnter, which is when the registration is made.
TEST_F(LayerTest, TouchModeChoosesTheRegistrationAndReRegistersWhileRunning) {
    GxLayer* layer = GxLayer::create();
    layer->setTouchPriority(-5);
    layer->setTouchEnabled(true);
    layer->onEnter();

    // All at once: a standard delegate at priority 0, whatever the layer's own priority.
    GxTouchHandler* standard = standardHandlerOf(layer);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->getPriority(), 0);
    EXPECT_EQ(targetedHandlerOf(layer), nullptr);

    // Changing the mode while running moves the layer from the standard list to the targeted one,
    // now with its stored priority -5 and swallowing.
    layer->setTouchMode(kGxTouchesOneByOne);
    EXPECT_EQ(standardHandlerOf(layer), nullptr);
    GxTargetedTouchHandler* targeted = targetedHandlerOf(layer);
    ASSERT_NE(targeted, nullptr);
    EXPECT_EQ(targeted->getPriority(), -5);
    EXPECT_TRUE(targeted->isSwallowsTouches());

    // A new priority while running re-registers the targeted handler, and the lookup finds it
    // again with 7.
    layer->setTouchPriority(7);
    ASSERT_NE(targetedHandlerOf(layer), nullptr);
    EXPECT_EQ(targetedHandlerOf(layer)->getPriority(), 7);

    layer->setTouchEnabled(false);
    EXPECT_EQ(targetedHandlerOf(layer), nullptr);
    layer->onExit();
}

// The script entry overrides the mode. Although the layer is set to all at once, onEnter registers
// a targeted handler with the entry's priority 3 and no swallowing.
TEST_F(LayerTest, ScriptTouchEntryDecidesTheRegistration) {
    GxLayer* layer = GxLayer::create();
    layer->setTouchMode(kGxTouchesAllAtOnce);
    layer->registerScriptTouchHandler(1, false, 3, false);
    layer->setTouchEnabled(true);
    layer->onEnter();
    GxTargetedTouchHandler* targeted = targetedHandlerOf(layer);
    ASSERT_NE(targeted, nullptr);
    EXPECT_EQ(targeted->getPriority(), 3);
    EXPECT_FALSE(targeted->isSwallowsTouches());
    layer->onExit();
    // The entry survives leaving the screen; only unregistering drops it.
    EXPECT_NE(layer->getScriptTouchHandlerEntry(), nullptr);
    layer->unregisterScriptTouchHandler();
    EXPECT_EQ(layer->getScriptTouchHandlerEntry(), nullptr);
}

// Flags set before onEnter register nothing. onEnter registers all three inputs, and onExit
// removes them all.
TEST_F(LayerTest, InputIsRegisteredOnlyWhileRunning) {
    GxLayer* layer = GxLayer::create();
    AccelerometerDispatcher* accelerometer = AccelerometerDispatcher::sharedAccelerometerDispatcher();
    GxKeypadDispatcher* keypad = director->getKeypadDispatcher();

    layer->setTouchEnabled(true);
    layer->setAccelerometerEnabled(true);
    layer->setKeypadEnabled(true);
    EXPECT_EQ(standardHandlerOf(layer), nullptr);
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
    // The keypad dispatcher keeps a list, so registration is checked by its count rather than by
    // identity.
    EXPECT_EQ(keypad->getDelegates()->count(), 0u);

    layer->onEnter();
    EXPECT_NE(standardHandlerOf(layer), nullptr);
    EXPECT_EQ(accelerometer->getDelegate(), static_cast<GxAccelerometerDelegate*>(layer));
    EXPECT_EQ(keypad->getDelegates()->count(), 1u);

    // Switching off while running acts at once.
    layer->setAccelerometerEnabled(false);
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
    layer->setAccelerometerEnabled(true);
    EXPECT_EQ(accelerometer->getDelegate(), static_cast<GxAccelerometerDelegate*>(layer));

    layer->onExit();
    EXPECT_EQ(standardHandlerOf(layer), nullptr);
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
    EXPECT_EQ(keypad->getDelegates()->count(), 0u);
    // The flags stay, ready for the next onEnter.
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_TRUE(layer->isAccelerometerEnabled());
    EXPECT_TRUE(layer->isKeypadEnabled());
}

TEST_F(LayerTest, AccelerometerIntervalNeedsAnEnabledRunningLayer) {
    GxLayer* layer = GxLayer::create();
    AccelerometerDispatcher* accelerometer = AccelerometerDispatcher::sharedAccelerometerDispatcher();
    accelerometer->setAccelerometerInterval(0.5f);
    layer->onEnter();
    layer->setAccelerometerInterval(0.1);
    EXPECT_EQ(accelerometer->getAccelerometerInterval(), 0.5f);
    layer->setAccelerometerEnabled(true);
    layer->setAccelerometerInterval(0.1);
    EXPECT_EQ(accelerometer->getAccelerometerInterval(), 0.1f);
    layer->onExit();
}

TEST_F(LayerTest, UnchangedPriorityDoesNotRegisterAgain) {
    // A registration goes ahead of earlier ones of equal priority, so registering the first
    // layer again would move it in front of the second.
    GxLayer* first = GxLayer::create();
    GxLayer* second = GxLayer::create();
    for (GxLayer* layer : {first, second}) {
        layer->setTouchMode(kGxTouchesOneByOne);
        layer->setTouchPriority(2);
        layer->setTouchEnabled(true);
        layer->onEnter();
    }
    // Trace: first registers, then second goes ahead of it, giving [second, first]. Re-registering
    // first on these unchanged calls would give [first, second], so index 0 must still be second.
    first->setTouchPriority(2);
    first->setTouchMode(kGxTouchesOneByOne);
    GxArray* handlers = dispatcher->getTargetedHandlers();
    ASSERT_EQ(handlers->count(), 2u);
    EXPECT_EQ(static_cast<GxTouchHandler*>(handlers->objectAtIndex(0))->getDelegate(),
              static_cast<GxTouchDelegate*>(second));
    first->onExit();
    second->onExit();
}

TEST_F(LayerTest, ParentLayerRegistersBeforeTheLayersInsideIt) {
    std::vector<std::string> log;
    RecordingLayer* parent = RecordingLayer::make("parent", &log);
    RecordingLayer* child = RecordingLayer::make("child", &log);
    parent->addChild(child);
    for (GxLayer* layer : {static_cast<GxLayer*>(parent), static_cast<GxLayer*>(child)}) {
        layer->setTouchMode(kGxTouchesOneByOne);
        layer->setTouchEnabled(true);
    }
    // Entering the parent also enters the child added to it. Both register with the same default
    // priority, the parent first.
    parent->onEnter();
    // The later registration goes first among equal priorities: the inner layer is offered
    // touches before the layer around it.
    GxArray* handlers = dispatcher->getTargetedHandlers();
    ASSERT_EQ(handlers->count(), 2u);
    EXPECT_EQ(static_cast<GxTouchHandler*>(handlers->objectAtIndex(0))->getDelegate(),
              static_cast<GxTouchDelegate*>(child));
    EXPECT_EQ(static_cast<GxTouchHandler*>(handlers->objectAtIndex(1))->getDelegate(),
              static_cast<GxTouchDelegate*>(parent));
    parent->onExit();
    // Leaving the parent removes the child's handler as well. handlers is the dispatcher's own
    // list, so it shows the removal.
    EXPECT_EQ(handlers->count(), 0u);
}

// front gets priority -1 and back keeps the default, so front is offered a touch first. all stays
// all at once and so sits in the standard list.
TEST_F(LayerTest, TouchesFromTheViewReachTheLayers) {
    std::vector<std::string> log;
    RecordingLayer* front = RecordingLayer::make("front", &log);
    RecordingLayer* back = RecordingLayer::make("back", &log);
    RecordingLayer* all = RecordingLayer::make("all", &log);
    front->setTouchMode(kGxTouchesOneByOne);
    front->setTouchPriority(-1);
    back->setTouchMode(kGxTouchesOneByOne);
    for (RecordingLayer* layer : {front, back, all}) {
        layer->setTouchEnabled(true);
        layer->onEnter();
    }

    // The front layer claims the touch (the default answer) and swallows it: neither the
    // targeted layer behind nor the standard one sees it.
    touch(&GxEGLViewProtocol::handleTouchesBegin, 7, 10, 10);
    touch(&GxEGLViewProtocol::handleTouchesEnd, 7, 10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"front.began0", "front.ended0"}));

    // Once the front layer stops listening, the next layer claims it; with it gone too, the
    // standard layer gets the whole set.
    log.clear();
    // Disabling front drops its handler while running, so back becomes the first targeted layer.
    front->setTouchEnabled(false);
    touch(&GxEGLViewProtocol::handleTouchesBegin, 7, 10, 10);
    touch(&GxEGLViewProtocol::handleTouchesEnd, 7, 10, 10);
    // With back gone no targeted handler is left, and the touch goes to the standard layer as a
    // set of one.
    back->onExit();
    touch(&GxEGLViewProtocol::handleTouchesBegin, 8, 10, 10);
    touch(&GxEGLViewProtocol::handleTouchesEnd, 8, 10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"back.began0", "back.ended0", "all.touchesBegan1",
                                             "all.touchesEnded1"}));
    front->onExit();
    all->onExit();
}

}  // namespace
}  // namespace gx
