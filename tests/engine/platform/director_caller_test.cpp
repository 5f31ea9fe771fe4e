#include "engine/platform/director_caller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/files/user_default.h"
#include "engine/platform/application.h"
#include "engine/platform/egl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "tests/support/temp_dir.h"

using namespace gx;

namespace {

class TestApplication : public GxApplication {
public:
    bool applicationDidFinishLaunching() override {
        GxDirector* director = GxDirector::sharedDirector();
        director->setOpenGLView(GxEGLView::sharedOpenGLView());
        director->setAnimationInterval(interval);
        director->runWithScene(GxScene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    double interval = 1.0 / 60;
};

}  // namespace

TEST(DirectorCaller, DrawsFramesAtTheIntervalUntilTheLimit) {
    TestApplication app;
    app.interval = 1.0 / 30;
    app.run();
    EXPECT_EQ(GxDirectorCaller::sharedDirectorCaller()->interval(), 2);

    int passes = 0;
    const auto start = std::chrono::steady_clock::now();
    const unsigned frames = GxDirectorCaller::runMainLoop(
        [&] {
            ++passes;
            return true;
        },
        4);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(frames, 4u);
    EXPECT_EQ(GxDirector::sharedDirector()->getTotalFrames(), 4u);
    // Events are pumped once per refresh and frames come on every second one; a loaded machine
    // can oversleep a refresh, so only one pass per frame is certain.
    EXPECT_GE(passes, 4);
    EXPECT_GE(elapsed, 3.0 / 30 - 0.002);

    GxDirector::sharedDirector()->end();
    GxDirector::sharedDirector()->mainLoop();
}

TEST(DirectorCaller, QuitFromThePassEndsTheLoopBeforeDrawing) {
    TestApplication app;
    app.run();
    EXPECT_EQ(GxDirectorCaller::runMainLoop([] { return false; }), 0u);
    EXPECT_EQ(GxDirector::sharedDirector()->getTotalFrames(), 0u);
    GxDirector::sharedDirector()->end();
    GxDirector::sharedDirector()->mainLoop();
}

TEST(DirectorCaller, EndingTheDirectorEndsTheLoop) {
    TestApplication app;
    app.run();
    int passes = 0;
    const unsigned frames = GxDirectorCaller::runMainLoop([&] {
        if (++passes == 3) GxDirector::sharedDirector()->end();
        return passes < 100;
    });
    // The purge at the next frame ends the view, which destroys the driver.
    EXPECT_LT(passes, 100);
    EXPECT_GE(frames, 2u);
}

TEST(DirectorCaller, NoLaunchNoLoop) {
    EXPECT_EQ(GxDirectorCaller::runMainLoop([] { return true; }, 5), 0u);
}

// Settings changed during a pass reach the disk at the end of that pass, in one write.
TEST(DirectorCaller, SettingsChangedInAPassAreSavedAtItsEnd) {
    kxtest::TempDir temp;
    ::setenv("XDG_DATA_HOME", temp.path().c_str(), 1);
    const std::string store = temp.path() + "/krullex4/UserDefaults.plist";
    GxDirectorCaller::sharedDirectorCaller();  // a driver without a link: passes but no frames
    int passes = 0;
    bool savedAfterFirstPass = false;
    GxDirectorCaller::runMainLoop([&] {
        ++passes;
        if (passes == 1) {
            for (int i = 0; i < 50; ++i) GxUserDefault::sharedUserDefault()->setIntegerForKey("coins", i);
            EXPECT_FALSE(std::filesystem::exists(store));
        } else {
            savedAfterFirstPass = kxtest::readFile(store).find("<integer>49</integer>") != std::string::npos;
        }
        return passes < 2;
    });
    EXPECT_TRUE(savedAfterFirstPass);
    GxUserDefault::purgeSharedUserDefault();
    GxDirectorCaller::destroy();
    ::unsetenv("XDG_DATA_HOME");
}
