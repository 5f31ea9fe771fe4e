// Transitions driven by the director's own main loop on a 64 x 64 offscreen GL surface, with
// an exact test clock: scenes that log their lifecycle calls and touches and fill the window
// with one colour, and a helper that advances the clock and runs one frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/input/touch_dispatcher.h"
#include "engine/base/set.h"
#include "engine/base/text_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/egl_view_protocol.h"
#include "engine/scene/layer.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "tests/engine/scene/render/pixel_gl_fixture.h"

namespace kxtest {

using Log = std::vector<std::string>;

// Logs the touches a standard touch delegate is handed.
class TouchLogLayer : public gx::GxLayer {
public:
    TouchLogLayer(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    void touchesBegan(gx::GxSet*, gx::GxEvent*) override { log_->push_back(name_ + " touched"); }

private:
    std::string name_;
    Log* log_;
};

// A scene that logs its lifecycle calls and its destruction, filled with one colour and
// listening for touches.
class LoggedScene : public gx::GxScene {
public:
    static LoggedScene* create(const std::string& name, Log* log, gx::gxColor4B fill) {
        auto* scene = new LoggedScene(name, log);
        scene->init();
        scene->addChild(gx::GxLayerColor::create(fill));
        auto* touches = new TouchLogLayer(name, log);
        touches->init();
        touches->setTouchEnabled(true);
        scene->addChild(touches);
        touches->release();
        scene->autorelease();
        return scene;
    }
    ~LoggedScene() override { log_->push_back(name_ + " destroyed"); }

    void onEnter() override {
        GxScene::onEnter();
        log_->push_back(name_ + " enter");
    }
    void onEnterTransitionDidFinish() override {
        GxScene::onEnterTransitionDidFinish();
        log_->push_back(name_ + " enterDone");
    }
    void onExitTransitionDidStart() override {
        GxScene::onExitTransitionDidStart();
        log_->push_back(name_ + " exitStart");
    }
    void onExit() override {
        GxScene::onExit();
        log_->push_back(name_ + " exit");
    }
    void cleanup() override {
        GxScene::cleanup();
        log_->push_back(name_ + " cleanup");
    }

private:
    LoggedScene(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    std::string name_;
    Log* log_;
};

// A GL view over the test surface: it sizes the design area and feeds touches.
class SurfaceView : public gx::GxEGLViewProtocol {
public:
    SurfaceView() { setFrameSize(64, 64); }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

inline int64_t g_transitionClockMicros = 0;

class TransitionTest : public PixelGlTest {
protected:
    static constexpr gx::gxColor4B kRed{255, 0, 0, 255};
    static constexpr gx::gxColor4B kBlue{0, 0, 255, 255};

    void SetUp() override {
        PixelGlTest::SetUp();
        g_transitionClockMicros = 1000000;
        gx::gxSetTimeSource([] {
            return gx::GxTimeValue{g_transitionClockMicros / 1000000,
                                   static_cast<int32_t>(g_transitionClockMicros % 1000000)};
        });
        director = gx::GxDirector::sharedDirector();
        director->setOpenGLView(&view);
    }
    void TearDown() override {
        // A test may have ended the director itself.
        director = gx::GxDirector::sharedDirector();
        director->end();
        director->mainLoop();
        gx::gxSetTimeSource({});
        PixelGlTest::TearDown();
    }

    // Starts the red outgoing scene A, draws its first frame, and makes the blue incoming
    // scene B, which lives until the end of the next frame unless a transition holds it.
    void startOutgoing() {
        outgoing = LoggedScene::create("A", &log, kRed);
        director->runWithScene(outgoing);
        frame(0.0);
        incoming = LoggedScene::create("B", &log, kBlue);
        log.clear();
    }
    // Advances the clock and runs one pass of the main loop; the log keeps what it caused.
    void frame(double seconds) {
        g_transitionClockMicros += static_cast<int64_t>(seconds * 1000000.0);
        director->mainLoop();
    }
    // Runs quarter-second frames, returning the log of each one.
    std::vector<Log> quarterFrames(int count) {
        std::vector<Log> logs;
        for (int i = 0; i < count; ++i) {
            log.clear();
            frame(0.25);
            logs.push_back(log);
        }
        return logs;
    }
    void touch() {
        int ids[] = {1};
        float xs[] = {32};
        float ys[] = {32};
        view.handleTouchesBegin(1, ids, xs, ys);
        view.handleTouchesEnd(1, ids, xs, ys);
    }

    Log log;
    gx::GxDirector* director = nullptr;
    SurfaceView view;
    LoggedScene* outgoing = nullptr;
    LoggedScene* incoming = nullptr;
};

}  // namespace kxtest
