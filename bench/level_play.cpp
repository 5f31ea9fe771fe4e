// A level of the game played from its committed replay and drawn as the game draws it: the
// game's own window surface (SDL's offscreen driver when there is no display), the level's scene
// as the game builds it (backdrop, level, in-game menu) at 1024x768, one frame per 1/60 s step.
// Each frame is the step, the drawing and a glFinish, so the rasteriser's work lands in the
// frame that caused it. Prints per level the mean, 99th percentile and largest frame: the
// process's CPU time (all threads; with LP_NUM_THREADS=0, set unless given, llvmpipe
// rasterises on this thread) and wall time.
//
//   bench_level_play [--mode normal|time] [--frames N] [--hide NODE] [--png FRAME --png-dir DIR] LEVEL...
//
// KRULLEX4_RESOURCES names the bundle (default: build/<config>/resources beside the binary's
// directory). --frames stops after N frames (a quicker look); --hide background|level|menu
// leaves that layer out, to see what it costs; --png writes that frame of each level as
// DIR/level_NN_FRAME.png (off the clock), to compare pictures before and after a change. Pin it to one core
// for steady figures: `taskset -c 3 build/bench/bench_level_play 29 30 75`.
#include <GLES2/gl2.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/frame_times.h"
#include "engine/platform/eagl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/core/game.h"
#include "game/level/level.h"
#include "game/level/level_runner.h"
#include "game/level/replay.h"
#include "game/screens/background.h"
#include "game/screens/in_game_menu.h"
#include "tools/image_writer.h"
#include "tools/offscreen_gl/offscreen_gl.h"
#include "tools/runner/level_bundle.h"

namespace {

using kxbench::FrameStats;
using kxbench::frameStats;
using kxbench::seconds;

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--mode normal|time] [--frames N] [--hide background|level|menu] "
                 "[--png FRAME --png-dir DIR] LEVEL...\n",
                 program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("LP_NUM_THREADS", "0", 0);
    std::string mode = "normal", hide, pngDir;
    int frameLimit = 0, pngFrame = -1;
    std::vector<int> levels;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mode" && i + 1 < argc) {
            mode = argv[++i];
        } else if (arg == "--frames" && i + 1 < argc) {
            frameLimit = std::atoi(argv[++i]);
        } else if (arg == "--png" && i + 1 < argc) {
            pngFrame = std::atoi(argv[++i]);
        } else if (arg == "--png-dir" && i + 1 < argc) {
            pngDir = argv[++i];
        } else if (arg == "--hide" && i + 1 < argc) {
            hide = argv[++i];
        } else if (std::atoi(arg.c_str()) >= 1 && std::atoi(arg.c_str()) <= 75) {
            levels.push_back(std::atoi(arg.c_str()));
        } else {
            return usage(argv[0]);
        }
    }
    if (levels.empty() || (pngFrame >= 0 && pngDir.empty())) return usage(argv[0]);
    if (!std::getenv("KRULLEX4_RESOURCES")) {
        // build/bench/bench_level_play: the bundle of a build beside it.
        const std::string exe = argv[0];
        const std::string dir = exe.substr(0, exe.find_last_of('/') + 1);
        ::setenv("KRULLEX4_RESOURCES", (dir + "resources").c_str(), 1);
    }

    constexpr int kWidth = 1024, kHeight = 768;
    gx::EAGLView* surface = gx::EAGLView::create("Krullex4 bench", kWidth, kHeight);
    if (!surface) return 1;
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    director->setWinSizeInPoints(gx::GxSize(kWidth, kHeight));
    director->setGLDefaultValues();
    glViewport(0, 0, kWidth, kHeight);
    useLevelBundle("");

    std::printf("%-6s %6s | %28s | %28s\n", "level", "frames", "CPU ms: mean  p99  max (frame)",
                "wall ms: mean  p99  max");
    for (int n : levels) {
        char path[256];
        std::snprintf(path, sizeof path, "%s/tests/game/levels/replays/level_%02d_%s.replay", KX_SOURCE_DIR,
                      n, mode.c_str());
        Replay replay;
        std::string error;
        if (!Replay::load(path, &replay, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        BundleReplayHost host;
        RunOptions options;
        options.draw = true;
        options.makeLevel = [](int number) -> Level* { return makeRunnerLevel(number, nullptr); };
        std::vector<double> cpu, wall;
        double cpu0 = 0, wall0 = 0;
        bool stop = false;
        auto beginFrame = [&]() {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
            wall0 = seconds(CLOCK_MONOTONIC);
        };
        options.afterBuild = [&](Level& level) {
            gx::GxNode* scene = level.getParent();
            if (level.volume() != 5 && hide != "background") scene->addChild(new Background(&level), -1);
            if (hide != "menu") scene->addChild(new InGameMenu(&level), 1);
            if (hide == "level") level.setVisible(false);
            // Building the level is the scene change's cost, not a frame's.
            beginFrame();
        };
        options.afterFrame = [&](int frame, Level& level) {
            glFinish();
            cpu.push_back((seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) * 1e3);
            wall.push_back((seconds(CLOCK_MONOTONIC) - wall0) * 1e3);
            if (frame == pngFrame) {
                char name[64];
                std::snprintf(name, sizeof name, "/level_%02d_%05d.png", n, frame);
                std::ofstream(pngDir + name, std::ios::binary) << kxtools::pngFile(
                    kWidth, kHeight, kxgl::readFramebufferTopDown(kWidth, kHeight), false);
            }
            surface->swapBuffers();
            if (frameLimit > 0 && frame + 1 >= frameLimit && !stop) {
                // Ends the run as a win would: the runner stops after this frame.
                stop = true;
                static_cast<ReplayHost&>(host).wonSignal = true;
            }
            (void)level;
            beginFrame();
        };
        LevelRunner runner(host, options);
        beginFrame();
        const RunOutcome out = runner.run(replay);
        const FrameStats c = frameStats(cpu), w = frameStats(wall);
        std::printf("%-6d %6zu | %7.2f %7.2f %7.2f (%5d) | %7.2f %7.2f %7.2f  %s\n", n, cpu.size(), c.mean,
                    c.p99, c.max, c.worstFrame, w.mean, w.p99, w.max,
                    stop ? "(cut)" : (out.won ? "won" : (out.lost ? "lost" : "unfinished")));
        std::fflush(stdout);
    }
    delete surface;
    return 0;
}
