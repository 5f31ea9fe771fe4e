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
    // Ends the queue with whatever it still holds; the next shared() makes a new one. A process
    // that goes on after its director (tests) calls it first, so that a director made later at
    // the same address cannot be mistaken for the one the queue was registered with.
    static void purgeShared();

    void post(std::function<void()> work);
    // Runs everything posted before this call.
    void update(float dt) override;
    bool empty() const { return pending_.empty(); }

private:
    MainThreadQueue() = default;

    std::vector<std::function<void()>> pending_;
};
