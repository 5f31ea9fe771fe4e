/*
 * Tests the shared director's frame loop, driven by a fake clock and a scene that records its
 * calls. SetUp installs a time source that reads g_clockMicros, starting at 1 s, and points g_log
 * at the test's log. frame() moves the clock forward and runs one mainLoop. RecordingScene appends
 * "<name> <event>" for lifecycle calls and visits, so tests can compare the exact order of scene
 * transitions. TearDown calls end() and one more mainLoop so the director is purged, then detaches
 * the log and the time source.
 */
#include "engine/scene/director.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/array.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/input/touch_dispatcher.h"
#include "engine/base/scheduler.h"
#include "engine/base/text_utils.h"
#include "engine/platform/application.h"
#include "engine/platform/director_caller.h"
#include "engine/scene/egl_view_protocol.h"
#include "engine/scene/render/gl_matrix.h"
#include "engine/scene/render/mat4.h"
#include "engine/scene/scene.h"

using namespace gx;

namespace {

// Null outside a test, so record is then a no-op.
std::vector<std::string>* g_log = nullptr;

void record(const std::string& entry) {
    if (g_log) g_log->push_back(entry);
}

class RecordingScene : public GxScene {
public:
    explicit RecordingScene(std::string name) : name_(std::move(name)) {}
    // Mirrors the engine's create pattern: init, then autorelease, so the pool's reference goes
    // away at the next frame.
    static RecordingScene* create(const std::string& name) {
        auto* scene = new RecordingScene(name);
        scene->init();
        scene->autorelease();
        return scene;
    }
    void onEnter() override {
        GxScene::onEnter();
        record(name_ + " enter");
    }
    void onEnterTransitionDidFinish() override {
        GxScene::onEnterTransitionDidFinish();
        record(name_ + " enterDone");
    }
    void onExitTransitionDidStart() override {
        GxScene::onExitTransitionDidStart();
        record(name_ + " exitStart");
    }
    void onExit() override {
        GxScene::onExit();
        record(name_ + " exit");
    }
    void cleanup() override {
        GxScene::cleanup();
        record(name_ + " cleanup");
    }
    void visit() override {
        // Logs after the base visit, so "visit" marks a drawn frame.
        GxScene::visit();
        record(name_ + " visit");
    }

private:
    std::string name_;
};

// A per-frame update target that records its ticks and can act during one.
class Ticker : public GxObject {
public:
    void update(float dt) override {
        ++ticks;
        lastDt = dt;
        // Lets a test act from inside the scheduler's tick, for example to replace a scene
        // mid-frame.
        if (onTick) onTick();
    }
    int ticks = 0;
    float lastDt = -1.0f;
    std::function<void()> onTick;
};

class TestView : public GxEGLViewProtocol {
public:
    // The frame size sets the window size until a design resolution is set.
    TestView(float width, float height) { setFrameSize(width, height); }
    void end() override { ++ends; }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { ++swaps; }
    void setIMEKeyboardState(bool) override {}
    // Exposes the touch delegate the director installs, so tests can check the wiring.
    EGLTouchDelegate* delegate() const { return touchDelegate_; }
    int ends = 0;
    int swaps = 0;
};

class TestApplication : public GxApplication {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// The clock the director reads, in whole microseconds.
int64_t g_clockMicros = 0;

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = &log;
        g_clockMicros = 1000000;
        // Splits whole microseconds into seconds and microseconds; for example, 1250000 becomes
        // {1, 250000}.
        gxSetTimeSource([] {
            return GxTimeValue{g_clockMicros / 1000000, static_cast<int32_t>(g_clockMicros % 1000000)};
        });
        director = GxDirector::sharedDirector();
    }
    void TearDown() override {
        // Purge, so that no view or scene of this test outlives it in the director.
        GxDirector::sharedDirector()->end();
        GxDirector::sharedDirector()->mainLoop();
        g_log = nullptr;
        gxSetTimeSource({});
    }

    // Rounds to the nearest microsecond: 1/60 s becomes 16667 µs.
    void advance(double seconds) { g_clockMicros += static_cast<int64_t>(seconds * 1e6 + 0.5); }
    void frame(double seconds = 1.0 / 60) {
        advance(seconds);
        director->mainLoop();
    }

    std::vector<std::string> log;
    GxDirector* director = nullptr;
    // Views outlive the purge in TearDown.
    TestView view{1024, 768};
    TestView secondView{1024, 768};
};

}  // namespace

TEST_F(DirectorTest, FirstSceneEntersAtTheFirstFrame) {
    RecordingScene* a = RecordingScene::create("A");
    director->runWithScene(a);
    // runWithScene only queues the scene: nothing runs until the first frame, and no cleanup is
    // requested.
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getNextScene(), a);
    EXPECT_FALSE(director->isSendCleanupToScene());
    frame();
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_EQ(log, (std::vector<std::string>{"A enter", "A enterDone", "A visit"}));
    // The autorelease pool's reference is gone: the stack and the running slot own it.
    EXPECT_EQ(a->referenceCount, 2u);
}

TEST_F(DirectorTest, SceneReplacedDuringTheTickIsDrawnInThatFrame) {
    director->runWithScene(RecordingScene::create("A"));
    frame();
    RecordingScene* b = RecordingScene::create("B");
    // The test's own reference keeps b valid for the checks after the frame drains the pool.
    b->retain();
    Ticker ticker;
    ticker.onTick = [&] {
        // Replaces the scene on the first tick. The log shows A leaving and B entering before B is
        // drawn in the same frame.
        if (ticker.ticks == 1) director->replaceScene(b);
    };
    director->getScheduler()->scheduleUpdateForTarget(&ticker, 0, false);
    log.clear();
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"A exitStart", "A exit", "A cleanup", "B enter", "B enterDone",
                                             "B visit"}));
    EXPECT_EQ(director->getRunningScene(), b);
    // Replacing a scene requests cleanup of the old one, which is why "A cleanup" appears.
    EXPECT_TRUE(director->isSendCleanupToScene());
    // Replacing swaps the top of the stack, so it still holds one scene.
    EXPECT_EQ(director->getScenesStack()->count(), 1u);
    director->getScheduler()->unscheduleUpdateForTarget(&ticker);
    b->release();
}

TEST_F(DirectorTest, ReplaceWithoutAStartedSceneStartsIt) {
    RecordingScene* a = RecordingScene::create("A");
    // With an empty stack, replaceScene acts like runWithScene: one scene and no cleanup.
    director->replaceScene(a);
    EXPECT_EQ(director->getScenesStack()->count(), 1u);
    EXPECT_FALSE(director->isSendCleanupToScene());
    frame();
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_EQ(log, (std::vector<std::string>{"A enter", "A enterDone", "A visit"}));
}

TEST_F(DirectorTest, FrameDeltaFollowsTheClock) {
    director->runWithScene(RecordingScene::create("A"));
    frame(0.25);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.25f);
    frame(0.0125);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.0125f);
    // No upper bound.
    frame(7.5);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 7.5f);
    // A clock that steps back gives 0, never a negative delta.
    g_clockMicros -= 2000000;
    director->mainLoop();
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    // ...and counts on from the earlier reading.
    frame(0.5);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.5f);
}

TEST_F(DirectorTest, PausedDirectorDrawsSlowlyWithoutTicking) {
    TestApplication app;
    director->runWithScene(RecordingScene::create("A"));
    // The caller fires every display frame before the pause.
    EXPECT_EQ(GxDirectorCaller::sharedDirectorCaller()->interval(), 1);
    Ticker ticker;
    director->getScheduler()->scheduleUpdateForTarget(&ticker, 0, false);
    frame();
    EXPECT_EQ(ticker.ticks, 1);

    director->pause();
    EXPECT_TRUE(director->isPaused());
    // The pause drops to 0.25 s per frame, which the caller expresses as 0.25 × 60 = 15 display
    // frames.
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    EXPECT_EQ(GxDirectorCaller::sharedDirectorCaller()->interval(), 15);
    director->pause();  // a second pause keeps the first saved interval

    const uint32_t framesBefore = director->getTotalFrames();
    log.clear();
    // Paused frames still draw and count, but the scheduler does not tick, so ticks stays at 1.
    frame(0.25);
    frame(0.25);
    EXPECT_EQ(ticker.ticks, 1);
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 2);
    EXPECT_EQ(log, (std::vector<std::string>{"A visit", "A visit"}));

    // Three seconds pass while paused. Resuming resets the delta, so the next tick sees 0.02
    // rather than 3.02.
    advance(3.0);
    director->resume();
    EXPECT_FALSE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(GxDirectorCaller::sharedDirectorCaller()->interval(), 1);
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    // The next delta counts only from the resume.
    frame(0.02);
    EXPECT_FLOAT_EQ(ticker.lastDt, 0.02f);
    EXPECT_EQ(ticker.ticks, 2);
    director->resume();  // not paused: nothing changes
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);

    director->getScheduler()->unscheduleUpdateForTarget(&ticker);
    // Destroys the caller singleton, so its interval does not carry over into other tests.
    GxDirectorCaller::destroy();
}

TEST_F(DirectorTest, StoppedAnimationDrawsNothingAndKeepsThePool) {
    director->runWithScene(RecordingScene::create("A"));
    frame();
    // While stopped, mainLoop neither draws nor drains the pool, so the object stays autoreleased
    // once.
    director->stopAnimation();
    GxObject* object = new GxObject();
    object->retain();
    object->autorelease();
    log.clear();
    frame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(object->autoreleaseCount, 1u);
    // Once animation restarts, the next frame drains the pool: the autorelease is matched by one
    // release, leaving the count at 1.
    director->startAnimation();
    frame();
    EXPECT_EQ(object->autoreleaseCount, 0u);
    EXPECT_EQ(object->referenceCount, 1u);
    object->release();
}

TEST_F(DirectorTest, EndPurgesAtTheNextLoopWithoutDrawing) {
    // A view is installed so that end() reaches it, and swaps can be counted.
    director->setOpenGLView(&view);
    RecordingScene* a = RecordingScene::create("A");
    a->retain();
    director->runWithScene(a);
    frame();
    const int swaps = view.swaps;
    director->end();
    log.clear();
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"A exitStart", "A exit", "A cleanup"}));
    // The loop that purges does not swap buffers; it calls the view's end once.
    EXPECT_EQ(view.swaps, swaps);
    EXPECT_EQ(view.ends, 1);
    // The stack and the running slot let go; only our reference is left.
    EXPECT_EQ(a->referenceCount, 1u);
    a->release();
    // The next use builds a fresh director.
    GxDirector* fresh = GxDirector::sharedDirector();
    EXPECT_EQ(fresh->getRunningScene(), nullptr);
    EXPECT_EQ(fresh->getOpenGLView(), nullptr);
}

TEST_F(DirectorTest, InstallingAViewWiresTouchesAndSizes) {
    TestView& first = view;
    // The frame is 2048 wide before the view is installed, and the window size follows it until a
    // design resolution is set.
    first.setFrameSize(2048, 1536);
    director->setOpenGLView(&first);
    EXPECT_EQ(director->getOpenGLView(), &first);
    EXPECT_EQ(first.delegate(), director->getTouchDispatcher());
    EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
    EXPECT_FLOAT_EQ(director->getWinSize().width, 2048.0f);
    EXPECT_FALSE(director->hasStatsLabels());

    // The show-all design resolution replaces the frame size as the window size.
    first.setDesignResolutionSize(1024, 768, kResolutionShowAll);
    EXPECT_FLOAT_EQ(director->getWinSize().width, 1024.0f);
    EXPECT_FLOAT_EQ(director->getWinSize().height, 768.0f);

    // The director does not own views: the one it replaces stays intact (and on the stack).
    director->setOpenGLView(&secondView);
    EXPECT_EQ(director->getOpenGLView(), &secondView);
    EXPECT_EQ(first.ends, 0);
}

TEST_F(DirectorTest, ContentScaleWorksWithoutAView) {
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
    director->setContentScaleFactor(2.0f);
    director->setContentScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2.0f);
    director->setOpenGLView(&view);
    // The scale factor set without a view still applies once a view exists: 1024 × 2 = 2048 and
    // 768 × 2 = 1536 pixels.
    EXPECT_FLOAT_EQ(director->getWinSizeInPixels().width, 2048.0f);
    EXPECT_FLOAT_EQ(director->getWinSizeInPixels().height, 1536.0f);
}

TEST_F(DirectorTest, StartAnimationWithoutAnApplication) {
    ASSERT_EQ(GxApplication::sharedApplication(), nullptr);
    // The shared director is read as a GxDisplayLinkDirector to reach its invalid flag.
    auto* link = static_cast<GxDisplayLinkDirector*>(director);
    director->stopAnimation();
    EXPECT_TRUE(link->isInvalid());
    director->startAnimation();
    EXPECT_FALSE(link->isInvalid());
    director->setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
}

TEST_F(DirectorTest, DefaultProjectionIs3DAtOnePointPerUnit) {
    // Before there is a design area nothing can be mapped: the point comes back as it is.
    EXPECT_FLOAT_EQ(director->convertToGL(GxPoint(3, 4)).y, 4.0f);

    director->setOpenGLView(&view);
    view.setDesignResolutionSize(1024, 768, kResolutionNoBorder);
    EXPECT_EQ(director->getProjection(), GxDirector::kProjection3D);
    mxMat4 modelView;
    mxGLGetMatrix(MX_GL_MODELVIEW, &modelView);
    // The eye sits at height / (2 tan 30°), so z is -768 / 1.1566, which is about -664.
    EXPECT_NEAR(modelView.mat[14], -768.0f / 1.1566f, 1e-2f);
    EXPECT_NEAR(768.0f / 1.1566f, 664.0f, 0.1f);

    // Corners and centre of the view land on the matching points of the design area, to
    // within the rounding of the eye distance (1.1566 stands for 2 tan 30 degrees).
    const struct {
        GxPoint in, out;
    } cases[] = {
        {{0, 0}, {0, 768}}, {{1024, 768}, {1024, 0}}, {{512, 384}, {512, 384}}, {{256, 192}, {256, 576}}};
    for (const auto& c : cases) {
        const GxPoint p = director->convertToGL(c.in);
        EXPECT_NEAR(p.x, c.out.x, 1.0f) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(p.y, c.out.y, 1.0f) << c.in.x << "," << c.in.y;
    }

    director->setProjection(GxDirector::kProjection2D);
    EXPECT_EQ(director->getProjection(), GxDirector::kProjection2D);
    const GxPoint p = director->convertToGL(GxPoint(100, 100));
    EXPECT_NEAR(p.x, 100.0f, 1e-3f);
    // The 2D projection maps one to one with y flipped: 768 - 100 = 668, and x stays 100.
    EXPECT_NEAR(p.y, 668.0f, 1e-3f);
}

TEST_F(DirectorTest, StatisticsCountFramesAndResetDrawCalls) {
    director->setDisplayStats(true);
    director->runWithScene(RecordingScene::create("A"));
    // A non-zero draw-call count shows that the frame with statistics on resets it.
    gxDrawCallCount = 7;
    frame();
    EXPECT_EQ(gxDrawCallCount, 0u);
    // Without labels the statistics draw nothing, and the frame still completes.
    EXPECT_EQ(log.back(), "A visit");
}
