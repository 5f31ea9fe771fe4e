// Particle systems under load: 10 emitters of 500 particles each (five under gravity with
// radial and tangential acceleration, five spiralling in radius mode), kept full, on an
// offscreen GL surface. Measured apart: the update of all ten (simulation, quads and the
// upload of each vertex buffer), the draw of all ten (one call each, ending with a one-pixel
// read-back so the frame is finished), and both together as one frame. The random source is
// seeded, so every run simulates the same particles.
// Usage: bench_particles [benchmark flags]
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/pixel_projection.h"
#include "engine/base/autorelease_pool.h"
#include "engine/platform/eagl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/particles/particle_system_quad.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/texture2d.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kEmitters = 10;
constexpr uint32_t kParticles = 500;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kTexture = 32;

gx::EAGLView* view = nullptr;

// A soft white dot with straight alpha.
gx::GxTexture2D* dotTexture() {
    std::vector<unsigned char> px(kTexture * kTexture * 4);
    for (int y = 0; y < kTexture; ++y) {
        for (int x = 0; x < kTexture; ++x) {
            const float dx = x + 0.5f - kTexture / 2.0f, dy = y + 0.5f - kTexture / 2.0f;
            const float d = std::sqrt(dx * dx + dy * dy) / (kTexture / 2.0f);
            unsigned char* p = &px[(y * kTexture + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(d < 1.0f ? 255.0f * (1.0f - d) : 0.0f);
        }
    }
    auto* texture = new gx::GxTexture2D();
    texture->initWithData(px.data(), gx::kGxTexturePixelFormat_RGBA8888, kTexture, kTexture,
                          gx::GxSize(kTexture, kTexture));
    return texture;
}

struct Scene {
    gx::GxNode* root = nullptr;
    std::vector<gx::GxParticleSystemQuad*> systems;
    gx::GxTexture2D* texture = nullptr;

    void update() {
        for (gx::GxParticleSystemQuad* s : systems) s->update(kDt);
    }
    void draw() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit();
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
};

gx::GxParticleSystemQuad* emitter(int i, gx::GxTexture2D* texture) {
    auto* s = new gx::GxParticleSystemQuad();
    s->initWithTotalParticles(kParticles);
    s->autorelease();
    s->setTexture(texture);
    s->setDuration(gx::kGxParticleDurationInfinity);
    s->setLife(2.0f);
    s->setLifeVar(0.5f);
    // Born as fast as they die on average, and then some, so the system stays full.
    s->setEmissionRate(kParticles / 1.5f);
    s->setStartSize(24);
    s->setStartSizeVar(8);
    s->setEndSize(8);
    s->setStartSpin(0);
    s->setEndSpin(180);
    s->setEndSpinVar(90);
    s->setStartColor({1.0f, 0.6f, 0.2f, 1.0f});
    s->setStartColorVar({0.0f, 0.2f, 0.2f, 0.0f});
    s->setEndColor({0.4f, 0.1f, 0.6f, 0.0f});
    s->setAngle(90);
    s->setAngleVar(180);
    s->setPosVar(gx::GxPoint(20, 20));
    if (i % 2 == 0) {
        s->setEmitterMode(gx::kGxParticleModeGravity);
        s->setGravity(gx::GxPoint(0, -60));
        s->setSpeed(120);
        s->setSpeedVar(40);
        s->setRadialAccel(-20);
        s->setTangentialAccel(30);
        s->setTangentialAccelVar(10);
    } else {
        s->setEmitterMode(gx::kGxParticleModeRadius);
        s->setStartRadius(120);
        s->setStartRadiusVar(20);
        s->setEndRadius(10);
        s->setRotatePerSecond(180);
        s->setRotatePerSecondVar(45);
    }
    s->setBlendAdditive(true);
    s->setPosition(gx::GxPoint(120.0f + (i % 5) * 190.0f, 200.0f + (i / 5) * 360.0f));
    return s;
}

Scene buildScene() {
    gx::GxParticleSystem::seedRandom(7);
    Scene scene;
    scene.texture = dotTexture();
    scene.root = gx::GxNode::create();
    scene.root->retain();
    for (int i = 0; i < kEmitters; ++i) {
        gx::GxParticleSystemQuad* s = emitter(i, scene.texture);
        scene.root->addChild(s);
        scene.systems.push_back(s);
    }
    gx::GxPoolManager::sharedPoolManager()->pop();
    // Two seconds to fill up.
    for (int frame = 0; frame < 120; ++frame) scene.update();
    return scene;
}

void tearDown(Scene& scene) {
    // Removing with cleanup unschedules the systems, so they are freed with the root.
    scene.root->removeAllChildrenWithCleanup(true);
    scene.root->release();
    scene.texture->release();
}

void setUpFrame() {
    view->makeCurrent();
    gx::gxGLInvalidateStateCache();
    kxbench::setPixelProjection(kWidth, kHeight);
}

long liveParticles(const Scene& scene) {
    long n = 0;
    for (gx::GxParticleSystemQuad* s : scene.systems) n += s->getParticleCount();
    return n;
}

void BM_Update(benchmark::State& state) {
    setUpFrame();
    Scene scene = buildScene();
    for (auto _ : state) scene.update();
    state.counters["live"] = static_cast<double>(liveParticles(scene));
    state.SetItemsProcessed(state.iterations() * kEmitters * kParticles);
    tearDown(scene);
}

void BM_Draw(benchmark::State& state) {
    setUpFrame();
    Scene scene = buildScene();
    for (auto _ : state) scene.draw();
    state.counters["live"] = static_cast<double>(liveParticles(scene));
    state.SetItemsProcessed(state.iterations() * kEmitters * kParticles);
    tearDown(scene);
}

void BM_Frame(benchmark::State& state) {
    setUpFrame();
    Scene scene = buildScene();
    for (auto _ : state) {
        scene.update();
        scene.draw();
    }
    state.counters["live"] = static_cast<double>(liveParticles(scene));
    state.SetItemsProcessed(state.iterations() * kEmitters * kParticles);
    tearDown(scene);
}

}  // namespace

int main(int argc, char** argv) {
    // Three repetitions unless --benchmark_repetitions=N says otherwise (a repetition count
    // set on the benchmark itself would override the command line).
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i)
        repetitionsGiven = repetitionsGiven || std::strstr(argv[i], "--benchmark_repetitions") == argv[i];
    char repetitions[] = "--benchmark_repetitions=3";
    if (!repetitionsGiven) args.insert(args.begin() + 1, repetitions);
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    view = gx::EAGLView::create("bench particles", kWidth, kHeight);
    if (view == nullptr) {
        std::fprintf(stderr, "no GL surface\n");
        return 1;
    }
    view->makeCurrent();
    std::printf("GL renderer: %s; %d emitters x %u particles\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), kEmitters, kParticles);
    for (auto* fn : {&BM_Update, &BM_Draw, &BM_Frame}) {
        const char* name = fn == &BM_Update ? "Update" : fn == &BM_Draw ? "Draw" : "Frame";
        benchmark::RegisterBenchmark(name, fn)->UseRealTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
