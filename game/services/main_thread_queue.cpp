#include "game/services/main_thread_queue.h"

#include "engine/base/scheduler.h"
#include "engine/scene/director.h"

namespace {

MainThreadQueue* queue = nullptr;
gx::GxScheduler* registeredWith = nullptr;

}  // namespace

MainThreadQueue* MainThreadQueue::shared() {
    if (queue == nullptr) queue = new MainThreadQueue();  // ours lives for the process
    // A director made anew (after a purge) has a scheduler of its own.
    gx::GxScheduler* scheduler = gx::GxDirector::sharedDirector()->getScheduler();
    if (scheduler != registeredWith) {
        scheduler->scheduleUpdateForTarget(queue, 0, false);
        registeredWith = scheduler;
    }
    return queue;
}

void MainThreadQueue::purgeShared() {
    if (queue == nullptr) return;
    // The scheduler it was registered with may be gone with its director.
    if (registeredWith && gx::GxDirector::hasSharedDirector() &&
        gx::GxDirector::sharedDirector()->getScheduler() == registeredWith) {
        registeredWith->unscheduleUpdateForTarget(queue);
    }
    registeredWith = nullptr;
    queue->pending_.clear();
    queue->release();
    queue = nullptr;
}

void MainThreadQueue::post(std::function<void()> work) {
    pending_.push_back(std::move(work));
}

void MainThreadQueue::update(float /*dt*/) {
    std::vector<std::function<void()>> batch;
    batch.swap(pending_);
    for (auto& work : batch) work();
}
