#include "engine/platform/eagl_view.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/input/egl_touch_delegate.h"
#include "engine/base/input/touch.h"
#include "engine/base/set.h"
#include "engine/platform/app_lifecycle.h"
#include "engine/platform/egl_view.h"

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

class RecordingDelegate : public GxPlatformDelegate {
public:
    void applicationWillResignActive() override { calls.push_back("resign"); }
    void applicationDidBecomeActive() override { calls.push_back("active"); }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    void applicationWillTerminate() override { calls.push_back("terminate"); }
    std::vector<std::string> calls;
};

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

TEST_F(EAGLViewTest, OpensAnEs2SurfaceWithDepthAndStencil) {
    EXPECT_EQ(EAGLView::sharedEGLView(), surface.get());
    EXPECT_EQ(surface->getWidth(), 320);
    EXPECT_EQ(surface->getHeight(), 200);
    EXPECT_TRUE(surface->makeCurrent());
    int depth = 0, stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);

    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    surface->swapBuffers();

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
