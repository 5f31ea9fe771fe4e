// One engine frame under load: a scene of 10,000 nodes (visit and transform of every node)
// and 10,000 scheduled timers, driven through the director's main loop on an offscreen
// GL surface.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "engine/base/director.h"
#include "engine/base/scheduler.h"
#include "engine/base/timer.h"
#include "engine/platform/eagl_view.h"
#include "engine/platform/egl_view.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

constexpr int kNodes = 10000;
constexpr int kTimers = 10000;

class TimerTarget : public gx::GxObject {
public:
    void tick(float dt) { elapsed += dt; }
    float elapsed = 0.0f;
};

// Builds the window, the director and a scene of kNodes nodes: 100 branches of 99 leaves,
// each node moved, turned and scaled so that every visit computes a real transform.
gx::GxScene* buildScene() {
    gx::GxScene* scene = gx::GxScene::create();
    for (int b = 0; b < kNodes / 100; ++b) {
        gx::GxNode* branch = gx::GxNode::create();
        branch->setPosition(static_cast<float>(b % 10) * 100.0f, static_cast<float>(b / 10) * 70.0f);
        branch->setRotation(static_cast<float>(b));
        scene->addChild(branch);
        for (int l = 0; l < 99; ++l) {
            gx::GxNode* leaf = gx::GxNode::create();
            leaf->setPosition(static_cast<float>(l), static_cast<float>(l) * 0.5f);
            leaf->setScale(0.5f + static_cast<float>(l) / 200.0f);
            leaf->setRotation(static_cast<float>(l * 3));
            branch->addChild(leaf);
        }
    }
    return scene;
}

void scheduleTimers(gx::GxScheduler* scheduler, TimerTarget* targets) {
    for (int i = 0; i < kTimers; ++i)
        scheduler->scheduleSelector(gx::gxScheduleSelector(&TimerTarget::tick), &targets[i], 0.0f,
                                    gx::GxTimerRepeatForever, 0.0f, false);
}

}  // namespace

static void BM_EngineFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    gx::EAGLView* surface = gx::EAGLView::create("bench", 1024, 768);
    if (!surface) {
        state.SkipWithError("no GL surface");
        return;
    }
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1024, 768, gx::kResolutionNoBorder);
    director->runWithScene(buildScene());

    // A target holds one timer per selector, so every timer gets its own target.
    auto* targets = new TimerTarget[kTimers];
    scheduleTimers(director->getScheduler(), targets);
    director->mainLoop();

    for (auto _ : state) director->mainLoop();
    state.SetItemsProcessed(state.iterations() * (kNodes + kTimers));

    director->getScheduler()->unscheduleAll();
    director->end();
    director->mainLoop();
    delete[] targets;
    delete surface;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
