// The game's menus as the shipped game draws them: the game launched on its own window surface
// (SDL's offscreen driver when there is no display) at 1024x768, its first screen (the main
// menu), then the level selection opened on each volume's page. Each frame is one pass of the
// frame driver: the director's frame, the present and, on the offscreen surface, a glFinish,
// so the rasteriser's work lands in the frame that caused it. Prints per screen the scene
// change (building the screen and drawing its first frame) and the mean, 99th percentile and
// largest of the frames after it: the process's CPU time (all threads; with LP_NUM_THREADS=0,
// set unless given, llvmpipe rasterises on this thread) and wall time. 60 frames per second
// needs frames under 16.7 ms.
//
//   bench_menu_play [--frames N] [--png DIR]   # N frames per screen, 120 by default
//
// --png writes each screen's last frame as DIR/menu_N.png (N: 0 the main menu, 1-5 the level
// selection's pages), off the clock, to compare pictures before and after a change.
//
// KRULLEX4_RESOURCES names the bundle (default: resources beside the binary); XDG_DATA_HOME
// should be a fresh folder, so no saved progress changes what the screens show. Pin it to one
// core for steady figures: `taskset -c 3 build/release/bench_menu_play`.
#include <GLES2/gl2.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/frame_times.h"
#include "engine/platform/director_caller.h"
#include "engine/platform/eagl_view.h"
#include "engine/scene/director.h"
#include "game/core/game.h"
#include "game/core/game_tables.h"
#include "game/launch.h"
#include "tools/image_writer.h"
#include "tools/offscreen_gl/offscreen_gl.h"

namespace {

using kxbench::seconds;

struct Times {
    double cpu = 0, wall = 0;
};

// One pass of the frame driver, timed.
Times frame(gx::EAGLView& surface) {
    const double cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID), wall0 = seconds(CLOCK_MONOTONIC);
    surface.pumpEvents();
    gx::GxDirectorCaller::sharedDirectorCaller()->doCaller();
    return {(seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) * 1e3, (seconds(CLOCK_MONOTONIC) - wall0) * 1e3};
}

void summary(const char* name, const Times& change, std::vector<Times> frames) {
    auto figures = [&](double Times::*field, double* mean, double* p99, double* max) {
        std::vector<double> v;
        for (const Times& t : frames) v.push_back(t.*field);
        const kxbench::FrameStats s = kxbench::frameStats(v);
        *mean = s.mean;
        *p99 = s.p99;
        *max = s.max;
    };
    double cm, cp, cx, wm, wp, wx;
    figures(&Times::cpu, &cm, &cp, &cx);
    figures(&Times::wall, &wm, &wp, &wx);
    std::printf("%-22s | %7.1f %7.1f | %6.2f %6.2f %6.2f | %6.2f %6.2f %6.2f\n", name, change.cpu,
                change.wall, cm, cp, cx, wm, wp, wx);
}

// What the last frame drew: the frame is drawn into the surface's own framebuffer, which is
// bound again after the present.
void writePng(const std::string& dir, int screen) {
    constexpr int kWidth = 1024, kHeight = 768;
    std::ofstream(dir + "/menu_" + std::to_string(screen) + ".png", std::ios::binary)
        << kxtools::pngFile(kWidth, kHeight, kxgl::readFramebufferTopDown(kWidth, kHeight), false);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 120;
    std::string pngDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            pngDir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--frames N] [--png DIR]\n", argv[0]);
            return 2;
        }
    }
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("LP_NUM_THREADS", "0", 0);
    if (!std::getenv("KRULLEX4_RESOURCES")) {
        char exe[PATH_MAX] = {};
        const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string dir = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
        dir = dir.substr(0, dir.find_last_of('/') + 1);
        ::setenv("KRULLEX4_RESOURCES", (dir + "resources").c_str(), 1);
    }

    gx::EAGLView* surface = gx::EAGLView::create("Krullex4", 1024, 768);
    if (!surface) return 1;
    runGame(*surface, [surface, frames, &pngDir] {
        std::printf("%-22s | %15s | %20s | %20s\n", "screen", "change CPU wall", "CPU ms: mean p99 max",
                    "wall ms: mean p99 max");
        // The launch has built the main menu; its first frame is the change.
        Times change = frame(*surface);
        std::vector<Times> times;
        for (int i = 0; i < frames; ++i) times.push_back(frame(*surface));
        summary("main menu", change, times);
        if (!pngDir.empty()) writePng(pngDir, 0);
        for (int volume = 1; volume <= 5; ++volume) {
            const double cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID), wall0 = seconds(CLOCK_MONOTONIC);
            gx::GxDirector::sharedDirector()->replaceScene(
                Game::sharedGame()->buildScene(kScreenLevelSelect, volume));
            change = frame(*surface);
            change.cpu = (seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) * 1e3;
            change.wall = (seconds(CLOCK_MONOTONIC) - wall0) * 1e3;
            times.clear();
            for (int i = 0; i < frames; ++i) times.push_back(frame(*surface));
            const std::string name = "level selection, " + std::to_string(volume);
            summary(name.c_str(), change, times);
            if (!pngDir.empty()) writePng(pngDir, volume);
        }
    });
    delete surface;
    return 0;
}
