// The window on a real X server (Xvfb, started for the test; skipped where none is installed):
// destroyed by another client, as a desktop does, it ends the game like a close, and drawing
// and tearing down after that raise no fatal X error.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/app_lifecycle.h"
#include "engine/platform/eagl_view.h"
#include "tests/support/recording_delegate.h"

// Xlib's macros (None, Bool, True) last: nothing after them may use those names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

using namespace gx;

namespace {

using kxtest::RecordingDelegate;

std::string findXvfb() {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/"}) {
        const std::string path = std::string(dir) + "Xvfb";
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

class X11WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string xvfb = findXvfb();
        if (xvfb.empty()) GTEST_SKIP() << "no Xvfb here";
        // A display number of our own; Xvfb writes it to the pipe once it is ready.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        server_ = fork();
        ASSERT_GE(server_, 0);
        if (server_ == 0) {
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
                  "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // The server writes the number and its newline apart; closing the pipe before the newline
        // arrives makes the server's second write fail, and it exits.
        std::string number;
        char c = 0;
        while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    void TearDown() override {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }
    pid_t server_ = -1;
    std::string display_;
};

TEST_F(X11WindowTest, AWindowDestroyedFromOutsideEndsTheGameLikeAClose) {
    std::unique_ptr<EAGLView> surface(EAGLView::create("x11", 320, 200));
    ASSERT_NE(surface, nullptr);
    RecordingDelegate delegate;
    GxAppLifecycle lifecycle(&delegate);
    surface->setLifecycle(&lifecycle);
    ASSERT_TRUE(surface->pumpEvents());

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(surface->window(), &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    // Another client destroys the window, as a desktop may.
    Display* other = XOpenDisplay(display_.c_str());
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, info.info.x11.window);
    XSync(other, False);
    XCloseDisplay(other);

    bool running = true;
    for (int i = 0; i < 200 && running; ++i) {
        // The game keeps drawing until it hears of it.
        surface->swapBuffers();
        running = surface->pumpEvents();
        SDL_Delay(5);
    }
    EXPECT_FALSE(running);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"resign", "background", "terminate"}));
    // Drawing and the teardown after that are quiet: a fatal X error would end this test here.
    surface->swapBuffers();
    surface->layoutSubviews();
    surface.reset();
    SUCCEED();
}

}  // namespace
