// One engine frame under load: a scene of 10,000 nodes and 10,000 scheduled timers, driven
// through the director's main loop on an offscreen GL surface. Each timer turns one node a
// little, so every frame every node's transform is rebuilt during the visit.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/base/scheduler.h"
#include "engine/base/timer.h"
#include "engine/platform/eagl_view.h"
#include "engine/platform/egl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

constexpr int kNodes = 10000;
constexpr int kTimers = 10000;

class TimerTarget : public gx::GxObject {
public:
    void tick(float dt) {
        node->setRotation(node->getRotation() + dt * 30.0f);
        ++ticks;
    }
    gx::GxNode* node = nullptr;
    long ticks = 0;
};

// Builds the window, the director and a scene of kNodes nodes: 100 branches of 99 leaves,
// each node moved, turned and scaled so that every visit computes a real transform.
gx::GxScene* buildScene(std::vector<gx::GxNode*>& nodes) {
    gx::GxScene* scene = gx::GxScene::create();
    for (int b = 0; b < kNodes / 100; ++b) {
        gx::GxNode* branch = gx::GxNode::create();
        branch->setPosition(static_cast<float>(b % 10) * 100.0f, static_cast<float>(b / 10) * 70.0f);
        branch->setRotation(static_cast<float>(b));
        scene->addChild(branch);
        nodes.push_back(branch);
        for (int l = 0; l < 99; ++l) {
            gx::GxNode* leaf = gx::GxNode::create();
            leaf->setPosition(static_cast<float>(l), static_cast<float>(l) * 0.5f);
            leaf->setScale(0.5f + static_cast<float>(l) / 200.0f);
            leaf->setRotation(static_cast<float>(l * 3));
            branch->addChild(leaf);
            nodes.push_back(leaf);
        }
    }
    return scene;
}

void scheduleTimers(gx::GxScheduler* scheduler, TimerTarget* targets, const std::vector<gx::GxNode*>& nodes) {
    for (int i = 0; i < kTimers; ++i) {
        targets[i].node = nodes[static_cast<size_t>(i) % nodes.size()];
        scheduler->scheduleSelector(gx::gxScheduleSelector(&TimerTarget::tick), &targets[i], 0.0f,
                                    gx::GxTimerRepeatForever, 0.0f, false);
    }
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
    std::vector<gx::GxNode*> nodes;
    director->runWithScene(buildScene(nodes));

    // A target holds one timer per selector, so every timer gets its own target.
    auto* targets = new TimerTarget[kTimers];
    scheduleTimers(director->getScheduler(), targets, nodes);
    director->mainLoop();

    for (auto _ : state) director->mainLoop();
    state.SetItemsProcessed(state.iterations() * (kNodes + kTimers));
    long ticks = 0;
    for (int i = 0; i < kTimers; ++i) ticks += targets[i].ticks;
    state.counters["timer_calls_per_frame"] =
        static_cast<double>(ticks) / static_cast<double>(state.iterations() + 1);
    state.counters["nodes"] = static_cast<double>(nodes.size());

    director->getScheduler()->unscheduleAll();
    director->end();
    director->mainLoop();
    delete[] targets;
    delete surface;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
