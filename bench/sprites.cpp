// Sprites per second: N textured sprites moved and turned every frame and drawn through one
// sprite batch node, against the same sprites drawn by SDL's own GL ES 2 renderer on the same
// driver. Each frame ends with a one-pixel read-back so both sides pay for the finished frame.
// Usage: bench_sprites [benchmark flags] [sprites ...]   (default 1000 10000 50000)
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/pixel_projection.h"
#include "engine/base/autorelease_pool.h"
#include "engine/platform/eagl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_batch_node.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/texture_atlas.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSheet = 256;  // the texture: an 8 x 8 grid of 32 x 32 cells
constexpr int kCell = 32;
// Frames per round and rounds per side; KX_SPRITES_FRAMES and KX_SPRITES_ROUNDS shorten a
// run under a profiler.
int envCount(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}
const int kFrames = envCount("KX_SPRITES_FRAMES", 60);
const int kRounds = envCount("KX_SPRITES_ROUNDS", 3);

std::vector<unsigned char> sheetPixels() {
    std::vector<unsigned char> px(kSheet * kSheet * 4);
    for (int y = 0; y < kSheet; ++y) {
        for (int x = 0; x < kSheet; ++x) {
            unsigned char* p = &px[(y * kSheet + x) * 4];
            const int cx = x % kCell - kCell / 2, cy = y % kCell - kCell / 2;
            const bool inside = cx * cx + cy * cy < (kCell / 2) * (kCell / 2);
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = static_cast<unsigned char>(255 - x);
            p[3] = inside ? 255 : 64;
        }
    }
    return px;
}

struct Motion {
    float x, y, vx, vy, angle, spin;
    int cell;
};

std::vector<Motion> motions(int n) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> ux(0, kWidth), uy(0, kHeight), uv(-3, 3), ua(0, 360);
    std::vector<Motion> m(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) m[i] = {ux(rng), uy(rng), uv(rng), uv(rng), ua(rng), uv(rng), i % 64};
    return m;
}

// The whole process's CPU time: with a software rasteriser (llvmpipe) it counts the
// rasteriser's threads as well, which the benchmark's own CPU figure (this thread) leaves out.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void step(Motion& m) {
    m.x += m.vx;
    m.y += m.vy;
    if (m.x < 0 || m.x > kWidth) m.vx = -m.vx;
    if (m.y < 0 || m.y > kHeight) m.vy = -m.vy;
    m.angle += m.spin;
}

// The engine's side: the sprites beneath batch nodes under one root, as in a scene.
struct EngineScene {
    gx::GxTexture2D* texture = nullptr;
    gx::GxNode* root = nullptr;
    std::vector<gx::GxSprite*> sprites;
    std::vector<Motion> motion;
};

struct Shared {
    gx::EAGLView* view = nullptr;
    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* sdlTexture = nullptr;
    std::vector<unsigned char> pixels;
};

Shared shared;

bool setUp() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    shared.view = gx::EAGLView::create("bench sprites", kWidth, kHeight);
    if (shared.view == nullptr) {
        std::fprintf(stderr, "no GL surface for the engine\n");
        return false;
    }
    shared.pixels = sheetPixels();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The engine's textures filter linearly; SDL's default is nearest, which the rasteriser
    // does for less. Both filter alike here.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    shared.sdlWindow =
        SDL_CreateWindow("bench sdl", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    shared.renderer = shared.sdlWindow != nullptr
                          ? SDL_CreateRenderer(shared.sdlWindow, -1, SDL_RENDERER_ACCELERATED)
                          : nullptr;
    if (shared.renderer == nullptr) {
        std::fprintf(stderr, "no SDL renderer: %s\n", SDL_GetError());
        return false;
    }
    shared.sdlTexture = SDL_CreateTexture(shared.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                          kSheet, kSheet);
    SDL_UpdateTexture(shared.sdlTexture, nullptr, shared.pixels.data(), kSheet * 4);
    SDL_SetTextureBlendMode(shared.sdlTexture, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    SDL_GetRendererInfo(shared.renderer, &info);
    shared.view->makeCurrent();
    std::printf("GL renderer: %s; SDL renderer: %s\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), info.name);
    return true;
}

EngineScene buildEngineScene(int n) {
    EngineScene scene;
    scene.texture = new gx::GxTexture2D();
    scene.texture->initWithData(shared.pixels.data(), gx::kGxTexturePixelFormat_RGBA8888, kSheet, kSheet,
                                gx::GxSize(kSheet, kSheet));
    scene.root = gx::GxNode::create();
    scene.root->retain();
    scene.motion = motions(n);
    // One batch node holds at most 16384 quads; larger counts take several.
    gx::GxSpriteBatchNode* batch = nullptr;
    for (int i = 0; i < n; ++i) {
        if (i % static_cast<int>(gx::GxTextureAtlas::kMaxQuads) == 0) {
            const int left = std::min<int>(n - i, gx::GxTextureAtlas::kMaxQuads);
            batch = gx::GxSpriteBatchNode::createWithTexture(scene.texture, static_cast<uint32_t>(left));
            scene.root->addChild(batch);
        }
        const Motion& m = scene.motion[static_cast<size_t>(i)];
        gx::GxSprite* s = gx::GxSprite::createWithTexture(
            scene.texture, gx::GxRect((m.cell % 8) * kCell, (m.cell / 8) * kCell, kCell, kCell));
        batch->addChild(s);
        scene.sprites.push_back(s);
    }
    gx::GxPoolManager::sharedPoolManager()->pop();
    return scene;
}

// One frame of each side; kept out of line so a profiler can single out the frames.
__attribute__((noinline)) void engineFrame(EngineScene& scene, unsigned char* pixel) {
    for (size_t i = 0; i < scene.sprites.size(); ++i) {
        Motion& m = scene.motion[i];
        step(m);
        scene.sprites[i]->setPosition(gx::GxPoint(m.x, m.y));
        scene.sprites[i]->setRotation(m.angle);
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    scene.root->visit();
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

__attribute__((noinline)) void sdlFrame(std::vector<Motion>& motion, unsigned char* pixel) {
    SDL_SetRenderDrawColor(shared.renderer, 0, 0, 0, 255);
    SDL_RenderClear(shared.renderer);
    for (Motion& s : motion) {
        step(s);
        const SDL_Rect src{(s.cell % 8) * kCell, (s.cell / 8) * kCell, kCell, kCell};
        // SDL's y axis points down, the engine's up: mirror so both draw the same picture.
        const SDL_FRect dst{s.x - kCell / 2.0f, kHeight - s.y - kCell / 2.0f, kCell, kCell};
        SDL_RenderCopyExF(shared.renderer, shared.sdlTexture, &src, &dst, s.angle, nullptr, SDL_FLIP_NONE);
    }
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(shared.renderer, &one, SDL_PIXELFORMAT_ABGR8888, pixel, 4);
}

void BM_BatchNode(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    shared.view->makeCurrent();
    gx::gxGLInvalidateStateCache();
    EngineScene scene = buildEngineScene(n);
    kxbench::setPixelProjection(kWidth, kHeight);

    unsigned char pixel[4];
    const double cpu0 = processCpuMs();
    for (auto _ : state) engineFrame(scene, pixel);
    state.counters["all_cpu_ms"] = (processCpuMs() - cpu0) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * n);
    scene.root->release();
    scene.texture->release();
}

void BM_SdlRenderer(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Motion> motion = motions(n);
    unsigned char pixel[4];
    const double cpu0 = processCpuMs();
    for (auto _ : state) sdlFrame(motion, pixel);
    state.counters["all_cpu_ms"] = (processCpuMs() - cpu0) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * n);
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Collects every round's figures of each benchmark; the closing table shows their medians
// (the best round would flatter whichever side met a quiet moment).
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const auto it = run.counters.find("items_per_second");
            if (it == run.counters.end()) continue;
            rates[run.run_name.str()].push_back(it->second);
            // Milliseconds of this thread's CPU per frame: the renderer's own work, apart from
            // the rasteriser's threads.
            cpuMs[run.run_name.str()].push_back(run.GetAdjustedCPUTime());
            const auto all = run.counters.find("all_cpu_ms");
            if (all != run.counters.end()) allCpuMs[run.run_name.str()].push_back(all->second);
        }
    }
    double rate(const std::string& name) { return median(rates[name]); }
    double cpu(const std::string& name) { return median(cpuMs[name]); }
    double all(const std::string& name) { return median(allCpuMs[name]); }

private:
    std::map<std::string, std::vector<double>> rates;
    std::map<std::string, std::vector<double>> cpuMs;
    std::map<std::string, std::vector<double>> allCpuMs;
};

}  // namespace

int main(int argc, char** argv) {
    // The two sides' rounds run in random interleaved order unless the command line says
    // otherwise, so that both meet the same machine load.
    std::vector<char*> args(argv, argv + argc);
    bool interleavingGiven = false;
    for (int i = 1; i < argc; ++i)
        interleavingGiven =
            interleavingGiven || std::strstr(argv[i], "--benchmark_enable_random_interleaving") == argv[i];
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!interleavingGiven) args.insert(args.begin() + 1, interleave);
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty()) counts = {1000, 10000, 50000};
    if (!setUp()) return 1;

    for (int n : counts) {
        benchmark::RegisterBenchmark("BatchNode", BM_BatchNode)
            ->Arg(n)
            ->Iterations(kFrames)
            ->Repetitions(kRounds)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SdlRenderer", BM_SdlRenderer)
            ->Arg(n)
            ->Iterations(kFrames)
            ->Repetitions(kRounds)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // cpu: the drawing thread's CPU per frame; all: every thread's, the rasteriser's included.
    std::printf("\n%8s %16s %16s %7s %11s %11s %7s %11s %11s %7s\n", "sprites", "engine sprite/s",
                "SDL sprite/s", "ratio", "engine cpu", "SDL cpu", "ratio", "engine all", "SDL all", "ratio");
    for (int n : counts) {
        const std::string suffix = "/" + std::to_string(n) + "/iterations:" + std::to_string(kFrames) +
                                   "/repeats:" + std::to_string(kRounds) + "/real_time";
        const double engine = reporter.rate("BatchNode" + suffix);
        const double sdl = reporter.rate("SdlRenderer" + suffix);
        const double engineCpu = reporter.cpu("BatchNode" + suffix);
        const double sdlCpu = reporter.cpu("SdlRenderer" + suffix);
        const double engineAll = reporter.all("BatchNode" + suffix);
        const double sdlAll = reporter.all("SdlRenderer" + suffix);
        std::printf("%8d %16.0f %16.0f %7.2f %9.2fms %9.2fms %7.2f %9.1fms %9.1fms %7.2f\n", n, engine, sdl,
                    sdl > 0 ? engine / sdl : 0.0, engineCpu, sdlCpu, engineCpu > 0 ? sdlCpu / engineCpu : 0.0,
                    engineAll, sdlAll, engineAll > 0 ? sdlAll / engineAll : 0.0);
    }

    SDL_DestroyTexture(shared.sdlTexture);
    SDL_DestroyRenderer(shared.renderer);
    SDL_DestroyWindow(shared.sdlWindow);
    benchmark::Shutdown();
    return 0;
}
