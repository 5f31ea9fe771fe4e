#include "engine/platform/eagl_view.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/input/egl_touch_delegate.h"
#include "engine/base/input/touch.h"
#include "engine/base/input/touch_delegate.h"
#include "engine/base/input/touch_dispatcher.h"
#include "engine/base/set.h"
#include "engine/platform/app_lifecycle.h"
#include "engine/platform/application.h"
#include "engine/platform/eagl_view_text_input.h"
#include "engine/platform/egl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/render/gl_matrix.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/mat4.h"
#include "engine/scene/scene.h"
#include "tests/support/recording_delegate.h"

using namespace gx;

namespace {

class RecordingTouches : public EGLTouchDelegate {
public:
    void touchesBegan(GxSet* set, GxEvent*) override { add("began", set); }
    void touchesMoved(GxSet* set, GxEvent*) override { add("moved", set); }
    void touchesEnded(GxSet* set, GxEvent*) override { add("ended", set); }
    void touchesCancelled(GxSet* set, GxEvent*) override { add("cancelled", set); }
    std::vector<std::string> phases;
    std::vector<GxPoint> points;

private:
    void add(const char* kind, GxSet* set) {
        phases.push_back(kind);
        for (GxObject* o : *set) points.push_back(static_cast<GxTouch*>(o)->getViewPoint());
    }
};

using kxtest::RecordingDelegate;

class EAGLViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        surface.reset(EAGLView::create("test", 320, 200));
        ASSERT_NE(surface, nullptr);
    }
    void TearDown() override { surface.reset(); }

    SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        return e;
    }
    SDL_Event mouseMotion(int x, int y, Uint32 state) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = state;
        return e;
    }
    SDL_Event windowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    }

    std::unique_ptr<EAGLView> surface;
};

}  // namespace

// The window itself has no depth or stencil (the software rasteriser's quick path needs a
// framebuffer without them): the frame is drawn into a framebuffer of the surface's own, and
// its depth and stencil storage is there while a clipping node asks for it.
TEST_F(EAGLViewTest, OpensAnEs2SurfaceWithDepthAndStencilOnDemand) {
    EXPECT_EQ(EAGLView::sharedEGLView(), surface.get());
    EXPECT_EQ(surface->getWidth(), 320);
    EXPECT_EQ(surface->getHeight(), 200);
    EXPECT_TRUE(surface->makeCurrent());
    auto bits = [](GLenum which) {
        GLint value = -1;
        glGetIntegerv(which, &value);
        return value;
    };
    EXPECT_EQ(bits(GL_STENCIL_BITS), 0);
    EXPECT_EQ(bits(GL_DEPTH_BITS), 0);
    EXPECT_TRUE(gxGLAttachStencil(true));
    EXPECT_GE(bits(GL_STENCIL_BITS), 8);
    EXPECT_GE(bits(GL_DEPTH_BITS), 24);
    EXPECT_FALSE(gxGLAttachStencil(false));
    EXPECT_EQ(bits(GL_STENCIL_BITS), 0);

    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    surface->swapBuffers();
    // What was drawn is what the window shows.
    GLint drawn = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawn);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    unsigned char shown[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, shown);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawn));
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[1], 255);

    // The GL view object takes its frame from the surface.
    EXPECT_FLOAT_EQ(GxEGLView::sharedOpenGLView()->getFrameSize().width, 320.0f);
    EXPECT_TRUE(GxEGLView::sharedOpenGLView()->isOpenGLReady());
}

TEST_F(EAGLViewTest, LeftMouseButtonIsOneTouch) {
    RecordingTouches touches;
    GxEGLView::sharedOpenGLView()->setTouchDelegate(&touches);
    surface->handleEvent(mouseMotion(5, 5, 0));                                      // no button: nothing
    surface->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1));  // right: nothing
    surface->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    surface->handleEvent(mouseMotion(30, 40, SDL_BUTTON_LMASK));
    surface->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 31, 41));
    // Mouse events that SDL made up from a finger are dropped.
    surface->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(touches.phases, (std::vector<std::string>{"began", "moved", "ended"}));
    ASSERT_EQ(touches.points.size(), 3u);
    EXPECT_FLOAT_EQ(touches.points[0].x, 10.0f);
    EXPECT_FLOAT_EQ(touches.points[0].y, 20.0f);
    EXPECT_FLOAT_EQ(touches.points[2].x, 31.0f);
    GxEGLView::sharedOpenGLView()->setTouchDelegate(nullptr);
}

TEST_F(EAGLViewTest, FingersArriveInPixels) {
    RecordingTouches touches;
    GxEGLView::sharedOpenGLView()->setTouchDelegate(&touches);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = 9;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    surface->handleEvent(e);
    e.type = SDL_FINGERUP;
    surface->handleEvent(e);
    EXPECT_EQ(touches.phases, (std::vector<std::string>{"began", "ended"}));
    ASSERT_FALSE(touches.points.empty());
    EXPECT_FLOAT_EQ(touches.points[0].x, 160.0f);
    EXPECT_FLOAT_EQ(touches.points[0].y, 50.0f);
    GxEGLView::sharedOpenGLView()->setTouchDelegate(nullptr);
}

// A delegate may hold a quit to ask the player first. It hears who asked: the window's close
// button and the game's own request are the player's, a quit with neither (SIGTERM, SIGINT) is
// not; a quit the player confirmed is not held.
TEST_F(EAGLViewTest, AQuitIsHeldWhereTheDelegateAsksAndSaysWhoAskedForIt) {
    struct HoldingDelegate : kxtest::RecordingDelegate {
        bool applicationShouldTerminate(bool askedByPlayer) override {
            calls.push_back(askedByPlayer ? "asked by the player" : "asked from outside");
            return false;
        }
    } delegate;
    GxAppLifecycle lifecycle(&delegate);
    surface->setLifecycle(&lifecycle);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(surface->pumpEvents());
    SDL_Event close = windowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_PushEvent(&close);
    SDL_PushEvent(&quit);
    EXPECT_TRUE(surface->pumpEvents());
    GxApplication::requestQuit();
    EXPECT_TRUE(surface->pumpEvents());
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"asked from outside", "asked by the player", "asked by the player"}));
    GxApplication::requestQuit(true);
    EXPECT_FALSE(surface->pumpEvents());
    EXPECT_EQ(delegate.calls.back(), "terminate");
    surface->setLifecycle(nullptr);
}

TEST_F(EAGLViewTest, WindowEventsDriveTheLifecycleAndQuitEndsPumping) {
    RecordingDelegate delegate;
    GxAppLifecycle lifecycle(&delegate);
    surface->setLifecycle(&lifecycle);
    surface->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    surface->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    surface->handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    surface->handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(surface->pumpEvents());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(surface->pumpEvents());
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"resign", "active", "resign", "background", "foreground", "active",
                                        "resign", "background", "terminate"}));
    surface->setLifecycle(nullptr);
}

namespace {

// A targeted receiver that claims every touch and notes each phase with the touch's slot
// id and its point in design units, y downward as the view gives it.
class TargetedReceiver : public GxObject, public GxTouchDelegate {
public:
    bool touchBegan(GxTouch* touch, GxEvent*) override {
        note("began", touch);
        return true;
    }
    void touchMoved(GxTouch* touch, GxEvent*) override { note("moved", touch); }
    void touchEnded(GxTouch* touch, GxEvent*) override { note("ended", touch); }
    void touchCancelled(GxTouch* touch, GxEvent*) override { note("cancelled", touch); }

    struct Entry {
        std::string phase;
        int id;
        GxPoint point;
    };
    std::vector<Entry> log;

private:
    void note(const char* phase, GxTouch* touch) {
        log.push_back({phase, touch->getId(), touch->getViewPoint()});
    }
};

// The engine running on a 320 x 200 surface with a design resolution installed.
class EAGLViewDirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        surface.reset(EAGLView::create("test", 320, 200));
        ASSERT_NE(surface, nullptr);
        director = GxDirector::sharedDirector();
        view = GxEGLView::sharedOpenGLView();
        director->setOpenGLView(view);
        director->runWithScene(GxScene::create());
        director->mainLoop();
    }
    void TearDown() override {
        director->end();
        director->mainLoop();
        surface.reset();
    }

    void push(const SDL_Event& event) {
        SDL_Event copy = event;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    }
    void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    void pushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    void pushWindow(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        push(e);
    }
    TargetedReceiver* addReceiver() {
        auto* receiver = new TargetedReceiver();
        director->getTouchDispatcher()->addTargetedDelegate(receiver, 0, true);
        receiver->release();
        return receiver;
    }

    std::unique_ptr<EAGLView> surface;
    GxDirector* director = nullptr;
    GxEGLView* view = nullptr;
};

void expectPoint(const GxPoint& p, float x, float y) {
    EXPECT_NEAR(p.x, x, 1e-3f);
    EXPECT_NEAR(p.y, y, 1e-3f);
}

}  // namespace

// Frame 320 x 200 under a 480 x 320 no-border design: 2/3 pixel per point, the design area
// overhangs the frame by 20/3 pixels at the top and at the bottom.
TEST_F(EAGLViewDirectorTest, FingersAndTheMouseReachATargetedHandlerInDesignPoints) {
    view->setDesignResolutionSize(480, 320, kResolutionNoBorder);
    TargetedReceiver* receiver = addReceiver();

    pushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);     // pixel (160, 100)
    pushMouse(SDL_MOUSEBUTTONDOWN, 0, 0);          // a second touch at once
    pushFinger(SDL_FINGERMOTION, 7, 0.25f, 0.0f);  // pixel (80, 0)
    pushMouse(SDL_MOUSEMOTION, 30, 20);
    pushMouse(SDL_MOUSEBUTTONUP, 30, 20);
    pushFinger(SDL_FINGERUP, 7, 0.25f, 0.0f);
    EXPECT_TRUE(surface->pumpEvents());

    const float top = 20.0f / 3.0f;
    const struct {
        const char* phase;
        int id;
        float x, y;
    } expected[] = {
        {"began", 0, 240.0f, (100.0f + top) * 1.5f},
        {"began", 1, 0.0f, top * 1.5f},
        {"moved", 0, 120.0f, top * 1.5f},
        {"moved", 1, 45.0f, (20.0f + top) * 1.5f},
        {"ended", 1, 45.0f, (20.0f + top) * 1.5f},
        {"ended", 0, 120.0f, top * 1.5f},
    };
    ASSERT_EQ(receiver->log.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(receiver->log[i].phase, expected[i].phase);
        EXPECT_EQ(receiver->log[i].id, expected[i].id);
        expectPoint(receiver->log[i].point, expected[i].x, expected[i].y);
    }
}

TEST_F(EAGLViewDirectorTest, LosingTheFocusCancelsTouchesInProgress) {
    TargetedReceiver* receiver = addReceiver();
    pushFinger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    // Their ends come too late: nothing is in progress any more.
    pushFinger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    pushMouse(SDL_MOUSEBUTTONUP, 10, 10);
    surface->pumpEvents();
    std::vector<std::string> phases;
    for (const auto& entry : receiver->log) phases.push_back(entry.phase + std::to_string(entry.id));
    std::sort(phases.begin() + 2, phases.end());
    EXPECT_EQ(phases, (std::vector<std::string>{"began0", "began1", "cancelled0", "cancelled1"}));

    // The slots are free again.
    receiver->log.clear();
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    surface->pumpEvents();
    ASSERT_EQ(receiver->log.size(), 1u);
    EXPECT_EQ(receiver->log[0].id, 0);
}

// While the keyboard is shown a tap is not the game's (it ends editing, see the edit box's
// tests); a touch that began before the keyboard showed still ends, so its slot does not
// stay taken.
TEST_F(EAGLViewDirectorTest, WhileTheKeyboardIsShownTapsEndEditingInstead) {
    TargetedReceiver* receiver = addReceiver();
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    surface->pumpEvents();

    GxKeyboardNotification shown;
    shown.kind = GxKeyboardEvent::DidShow;
    shown.end = GxRect(0, 120, 320, 80);
    surface->textInput().onKeyboardNotification(shown);
    ASSERT_TRUE(surface->textInput().isKeyboardShown());

    pushFinger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    pushFinger(SDL_FINGERMOTION, 3, 0.6f, 0.5f);
    pushMouse(SDL_MOUSEMOTION, 20, 20);
    pushFinger(SDL_FINGERUP, 3, 0.6f, 0.5f);
    pushMouse(SDL_MOUSEBUTTONUP, 20, 20);
    surface->pumpEvents();

    ASSERT_EQ(receiver->log.size(), 2u);
    EXPECT_EQ(receiver->log[0].phase, "began");
    EXPECT_EQ(receiver->log[1].phase, "ended");
    expectPoint(receiver->log[1].point, 20.0f, 20.0f);
}

// A window resize lays the buffers, the design resolution, the viewport and the projection
// out on the new frame and draws at once; the derived axis of a fixed policy follows the
// frame and comes back when the frame does.
TEST_F(EAGLViewDirectorTest, ResizeLaysTheDesignResolutionAndProjectionOutAgain) {
    const struct {
        int policy;
        GxSize design;      // on 640 x 300
        GxRect viewport;    // on 640 x 300
        GxSize designBack;  // on 320 x 200 again
    } cases[] = {
        {kResolutionNoBorder, {480, 320}, {0, -63.3333f, 640, 426.6667f}, {480, 320}},
        {kResolutionFixedHeight, {683, 320}, {-0.15625f, 0, 640.3125f, 300}, {512, 320}},
        {kResolutionShowAll, {480, 320}, {95, 0, 450, 300}, {480, 320}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy);
        SDL_SetWindowSize(surface->window(), 320, 200);
        surface->pumpEvents();
        view->setDesignResolutionSize(480, 320, c.policy);
        const uint32_t frames = director->getTotalFrames();

        SDL_SetWindowSize(surface->window(), 640, 300);
        surface->pumpEvents();
        EXPECT_EQ(director->getTotalFrames(), frames + 1) << "one frame drawn at once";
        EXPECT_EQ(surface->surfaceSize().width, 640.0f);
        EXPECT_EQ(surface->surfaceSize().height, 300.0f);
        EXPECT_EQ(view->getFrameSize().width, 640.0f);
        EXPECT_EQ(view->getFrameSize().height, 300.0f);
        EXPECT_EQ(view->getResolutionPolicy(), c.policy);
        EXPECT_EQ(view->getDesignResolutionSize().width, c.design.width);
        EXPECT_EQ(view->getDesignResolutionSize().height, c.design.height);
        EXPECT_EQ(director->getWinSize().width, c.design.width);
        EXPECT_EQ(director->getWinSize().height, c.design.height);
        const GxRect& rect = view->getViewPortRect();
        EXPECT_NEAR(rect.origin.x, c.viewport.origin.x, 1e-3f);
        EXPECT_NEAR(rect.origin.y, c.viewport.origin.y, 1e-3f);
        EXPECT_NEAR(rect.size.width, c.viewport.size.width, 1e-3f);
        EXPECT_NEAR(rect.size.height, c.viewport.size.height, 1e-3f);

        GLint box[4] = {};
        glGetIntegerv(GL_VIEWPORT, box);
        EXPECT_EQ(
            std::vector<GLint>(box, box + 4),
            (std::vector<GLint>{static_cast<GLint>(rect.origin.x), static_cast<GLint>(rect.origin.y),
                                static_cast<GLint>(rect.size.width), static_cast<GLint>(rect.size.height)}));
        // The director's default 3D projection, for the new design size.
        mxMat4 projection, expected;
        mxGLGetMatrix(MX_GL_PROJECTION, &projection);
        const float zEye = c.design.height / 1.1566f;
        mxMat4PerspectiveProjection(&expected, 60, c.design.width / c.design.height, 0.1f, zEye * 2);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(projection.mat[i], expected.mat[i], 1e-5f) << i;

        SDL_SetWindowSize(surface->window(), 320, 200);
        surface->pumpEvents();
        EXPECT_EQ(view->getDesignResolutionSize().width, c.designBack.width);
        EXPECT_EQ(view->getDesignResolutionSize().height, c.designBack.height);
    }
}

// The application hears of every new drawable size before the frame at the new size is drawn,
// so it can choose a design resolution for it: what it sets is what that frame is drawn with.
TEST_F(EAGLViewDirectorTest, TheApplicationChoosesTheDesignForANewSizeBeforeItIsDrawn) {
    class ResizingApp : public GxApplication {
    public:
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
        void applicationScreenSizeChanged(int width, int height) override {
            sizes.push_back({width, height});
            framesAtCall = GxDirector::sharedDirector()->getTotalFrames();
            GxEGLView::sharedOpenGLView()->setDesignResolutionSize(
                1024, 1024.0f * static_cast<float>(height) / static_cast<float>(width), kResolutionNoBorder);
        }
        std::vector<std::pair<int, int>> sizes;
        uint32_t framesAtCall = 0;
    };
    ResizingApp app;
    view->setDesignResolutionSize(1024, 640, kResolutionNoBorder);
    const uint32_t frames = director->getTotalFrames();
    SDL_SetWindowSize(surface->window(), 400, 300);
    surface->pumpEvents();
    ASSERT_EQ(app.sizes, (std::vector<std::pair<int, int>>{{400, 300}}));
    EXPECT_EQ(app.framesAtCall, frames);
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
    EXPECT_EQ(director->getWinSize().height, 768.0f);
    const GxRect& rect = view->getViewPortRect();
    EXPECT_NEAR(rect.size.width, 400.0f, 1e-3f);
    EXPECT_NEAR(rect.size.height, 300.0f, 1e-3f);
}

// F11 switches between full screen (the desktop's own mode) and the window.
TEST_F(EAGLViewTest, F11SwitchesFullScreen) {
    auto f11 = [&] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        surface->handleEvent(e);
    };
    EXPECT_FALSE(surface->isFullscreen());
    f11();
    EXPECT_TRUE(surface->isFullscreen());
    f11();
    EXPECT_FALSE(surface->isFullscreen());
    surface->setFullscreen(true);
    EXPECT_TRUE(surface->isFullscreen());
}

// Before any design resolution is set the design size is the frame, in pixels, and keeps
// following it.
TEST_F(EAGLViewDirectorTest, WithoutADesignResolutionTheDesignFollowsTheFrame) {
    SDL_SetWindowSize(surface->window(), 500, 260);
    surface->pumpEvents();
    EXPECT_EQ(view->getResolutionPolicy(), kResolutionUnKnown);
    EXPECT_EQ(view->getDesignResolutionSize().width, 500.0f);
    EXPECT_EQ(view->getDesignResolutionSize().height, 260.0f);
    EXPECT_EQ(director->getWinSize().width, 500.0f);
    EXPECT_EQ(director->getWinSize().height, 260.0f);
    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{0, 0, 500, 260}));
}

// The director's statistics in the window: on a 320-point-high design the three labels are
// stacked 17 pixels apart, each readable on its own, with an unlit row between them.
TEST(EAGLViewStatistics, LabelsStackWithoutRunningIntoEachOther) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::unique_ptr<EAGLView> surface(EAGLView::create("stats", 320, 320));
    ASSERT_NE(surface, nullptr);
    GxDirector* director = GxDirector::sharedDirector();
    GxEGLView* view = GxEGLView::sharedOpenGLView();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(320, 320, kResolutionShowAll);
    director->setDisplayStats(true);
    director->runWithScene(GxScene::create());
    director->mainLoop();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<unsigned char> rgba(320 * 64 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 320, 64, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    auto rowLit = [&](int y) {
        for (int x = 0; x < 64; ++x)
            if (rgba[(y * 320 + x) * 4] > 128) return true;
        return false;
    };
    // fps "00.0" from y 0, spf "0.000" from 17, draws "000" from 34; glyphs start 10 rows up.
    for (int base : {0, 17, 34}) {
        SCOPED_TRACE(base);
        EXPECT_FALSE(rowLit(base + 9));
        EXPECT_TRUE(rowLit(base + 10));
        EXPECT_TRUE(rowLit(base + 25));
        EXPECT_FALSE(rowLit(base + 26));
    }

    director->end();
    director->mainLoop();
    surface.reset();
}

// A game started without a display falls back to the offscreen driver: the log says which driver
// runs, and warns that nothing will be seen. Opening and closing a view has no other chatter.
TEST(EAGLViewLog, NamesTheVideoDriverAndWarnsWhenItIsOffscreen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    testing::internal::CaptureStdout();
    std::unique_ptr<EAGLView> surface(EAGLView::create("log", 64, 64));
    const bool opened = surface != nullptr;
    surface.reset();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(opened);
    EXPECT_EQ(out,
              "gx: video driver: offscreen\n"
              "gx: warning: the offscreen video driver shows no window; set DISPLAY or WAYLAND_DISPLAY "
              "to see the game\n");
}
