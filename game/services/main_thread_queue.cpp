#include "game/services/main_thread_queue.h"

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"

MainThreadQueue* MainThreadQueue::shared() {
    static MainThreadQueue* queue = nullptr;
    if (queue == nullptr) {
        queue = new MainThreadQueue();
        // The scheduler keeps its own reference; ours lives for the process.
        gx::GxDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(queue, 0, false);
    }
    return queue;
}

void MainThreadQueue::post(std::function<void()> work) {
    pending_.push_back(std::move(work));
}

void MainThreadQueue::update(float /*dt*/) {
    std::vector<std::function<void()>> batch;
    batch.swap(pending_);
    for (auto& work : batch) work();
}
