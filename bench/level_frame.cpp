// A fixture level run headless without drawing at 1/60 s: a long flat playfield with forty
// loose crates and a row of steps, the ball rolling right and jumping every second. Reports the
// ratio of game time to wall time and where a frame's time goes (world step, object walk, rest).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/level/generic_level.h"
#include "game/level/level_host.h"
#include "game/level/level_runner.h"
#include "tools/offscreen_gl/offscreen_gl.h"

namespace {

// Builds one body element at (x, y) whose outline is the four corners (0,0), (w,0), (w,h), (0,h)
// relative to that position; den, frc and geom are the same for every box. For example,
// box("crate0", 400, 400, 40, 40, 2) gives a 40 by 40 square at x 400.
std::string box(const std::string& name, float x, float y, float w, float h, int type) {
    std::ostringstream o;
    o << "<" << name << " x=\"" << x << "\" y=\"" << y << "\" type=\"" << type
      << "\" den=\"0.5\" frc=\"0.6\" geom=\"2\"><p><t x=\"0\" y=\"0\"/><t x=\"" << w << "\" y=\"0\"/><t x=\""
      << w << "\" y=\"" << h << "\"/><t x=\"0\" y=\"" << h << "\"/></p></" << name << ">";
    return o.str();
}

// dir holds the written level file; recipe gets one "b NAME" line per body, starting with the
// ground, and writeFixture adds a line for each crate and step under the same name it writes into
// the XML.
struct Fixture {
    std::string dir;
    std::string recipe = "b ground1\n";
};

Fixture writeFixture() {
    Fixture f;
    // mkdtemp fills in the XXXXXX of this array in place, so it must be a writable array.
    char pattern[] = "/tmp/kx-bench-level-XXXXXX";
    f.dir = mkdtemp(pattern);
    std::ostringstream o;
    o << "<level><frame x=\"0\" y=\"0\" w=\"20000\" h=\"480\"/>"
      << "<frameLeft x=\"0\" y=\"0\" geom=\"1\"><a x=\"0\" y=\"0\"/><a x=\"0\" y=\"480\"/></frameLeft>"
      << "<frameRight x=\"20100\" y=\"0\" geom=\"1\"><a x=\"0\" y=\"0\"/><a x=\"0\" y=\"480\"/></frameRight>"
      << "<playerBall x=\"50\" y=\"440\" type=\"2\" den=\"1\" frc=\"0.6\" "
         "geom=\"0\"><radius>30</radius></playerBall>"
      << "<checkPoints><c x=\"18.75\" y=\"443.125\"/><c x=\"5000\" y=\"440\"/><c x=\"10000\" "
         "y=\"440\"/></checkPoints>"
      << "<viewPoints><v x=\"0\" f=\"0.3\" h=\"240\"/><v x=\"20000\" f=\"0.3\" h=\"240\"/></viewPoints>"
      << box("ground1", -10, 460, 20200, 20, 0);
    // Crates stand 450 apart from x 400, so the last, crate 39, sits at 400 + 450 * 39 = 17950,
    // inside the 20000-wide frame.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "crate" + std::to_string(i);
        o << box(name, 400 + 450 * i, 400, 40, 40, 2);
        f.recipe += "b " + name + "\n";
    }
    for (int i = 0; i < 20; ++i) {
        const std::string name = "step" + std::to_string(i);
        o << box(name, 600 + 900 * i, 440, 80, 20, 0);
        f.recipe += "b " + name + "\n";
    }
    o << "<joints/></level>";
    // Written as level_01.xml in the fixture directory, which the host below is pointed at.
    std::FILE* file = std::fopen((f.dir + "/level_01.xml").c_str(), "wb");
    const std::string text = o.str();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return f;
}

void BM_LevelFrameHeadless(benchmark::State& state) {
    // Static, so the GL context and the fixture files are made once and shared by every run of
    // this function.
    static kxgl::OffscreenGl gl(64, 64);
    if (!gl.ok()) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    gx::GxDirector::sharedDirector()->setWinSizeInPoints(gx::GxSize(1024, 768));
    static const Fixture fixture = writeFixture();
    LevelRecipe recipe;
    LevelRecipe::parse(fixture.recipe, &recipe, nullptr);
    constexpr int kFrames = 600;
    Replay replay;
    // kFrames / 60 = 10 rounds of 54 + 6 frames give exactly 600 replay frames, with the third
    // input set for the last 6 of each 60.
    for (int second = 0; second < kFrames / 60; ++second) {
        replay.append({false, true, false}, 54);
        replay.append({false, true, true}, 6);
    }
    LevelFrameTimes totals;
    // Each iteration builds a fresh host, runner and level, so building the level counts in the
    // timed run.
    for (auto _ : state) {
        ReplayHost host;
        host.levelDirectory = fixture.dir;
        RunOptions options;
        options.extraFrames = 0;
        options.makeLevel = [&recipe](int n) -> Level* {
            auto* level = new GenericLevel(n, recipe);
            level->frameTimes().measuring = true;
            return level;
        };
        // Only the last frame's figures are added, since the level's own totals then cover the
        // whole run.
        options.afterFrame = [&](int frame, Level& level) {
            if (frame == kFrames - 1) {
                totals.physicsSeconds += level.frameTimes().physicsSeconds;
                totals.objectsSeconds += level.frameTimes().objectsSeconds;
                totals.updateSeconds += level.frameTimes().updateSeconds;
                totals.frames += level.frameTimes().frames;
            }
        };
        LevelRunner runner(host, options);
        const RunOutcome out = runner.run(replay);
        benchmark::DoNotOptimize(out.frameHashes.data());
        if (out.won || out.lost) state.SkipWithError("the benchmark level ended early");
    }
    const double frames = static_cast<double>(totals.frames);
    if (frames > 0) {
        state.counters["physics_ms"] = totals.physicsSeconds / frames * 1e3;
        state.counters["objects_ms"] = totals.objectsSeconds / frames * 1e3;
        // Whatever update time is left after the world step and the object walk.
        state.counters["rest_ms"] =
            (totals.updateSeconds - totals.physicsSeconds - totals.objectsSeconds) / frames * 1e3;
        state.counters["frames"] = frames;
    }
    // Game seconds per wall second, measured over whole runs (building the level included).
    state.counters["realtime_ratio"] =
        benchmark::Counter(static_cast<double>(kFrames) / 60.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
// Wall time, so realtime_ratio compares game time to real time.
BENCHMARK(BM_LevelFrameHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Set without overwriting, so a value the caller gives stays.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
