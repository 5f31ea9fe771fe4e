// Completion callbacks of the services reach the game on the main thread, from the engine's
// scheduler: work posted here runs at the next scheduler tick, in the order it was posted.
// Work posted while the queue drains runs at the tick after.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/object.h"

class MainThreadQueue : public gx::GxObject {
public:
    // The process-wide queue; posting registers it with the director's scheduler.
    static MainThreadQueue* shared();

    void post(std::function<void()> work);
    // Runs everything posted before this call.
    void update(float dt) override;
    bool empty() const { return pending_.empty(); }

private:
    MainThreadQueue() = default;

    std::vector<std::function<void()>> pending_;
};
