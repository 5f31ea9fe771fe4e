// The engine's clock distributor. Once a frame the director hands the frame time to
// GxScheduler::update, which calls every per-frame update registration in priority order
// and then every timer, target by target in registration order. Registrations and removals
// made from inside those callbacks are safe: removals are deferred or salvaged so that the
// running callback and the walk it belongs to stay valid.
//
// Targets are plain GxObjects; the scheduler retains each target while it has a timer or an
// update registration.
#pragma once

#include <climits>

#include "engine/base/object.h"
#include "engine/base/timer.h"

namespace gx {

struct UpdateListEntry;
struct UpdateHashEntry;
struct TimerHashEntry;

class GxScheduler : public GxObject {
public:
    GxScheduler();
    ~GxScheduler() override;

    float getTimeScale() const { return timeScale; }
    void setTimeScale(float scale) { timeScale = scale; }

    // One tick: updates by priority, then timers, then deferred removals.
    void update(float dt) override;

    void scheduleSelector(SEL_Schedule selector, GxObject* target, float interval, unsigned int repeat,
                          float delay, bool paused);
    void scheduleUpdateForTarget(GxObject* target, int priority, bool paused);

    void unscheduleSelector(SEL_Schedule selector, GxObject* target);
    void unscheduleUpdateForTarget(GxObject* target);
    void unscheduleAllForTarget(GxObject* target);
    void unscheduleAllWithMinPriority(int minPriority);
    void unscheduleAll();

    void pauseTarget(GxObject* target);
    void resumeTarget(GxObject* target);

private:
    friend class GxTimer;

    void removeHashElement(TimerHashEntry* entry);
    void removeUpdateFromHash(UpdateListEntry* entry);
    void priorityIn(UpdateListEntry** list, GxObject* target, int priority, bool paused);
    void appendIn(UpdateListEntry** list, GxObject* target, bool paused);
    // Removes one timer of its entry, keeping it alive when it is the one running.
    void removeTimerAt(TimerHashEntry* entry, unsigned int index);
    // Called by a timer that has fired its last time.
    void unscheduleTimer(GxTimer* timer);

    float timeScale = 1.0f;
    UpdateListEntry* updatesNegList = nullptr;
    UpdateListEntry* updates0List = nullptr;
    UpdateListEntry* updatesPosList = nullptr;
    UpdateHashEntry* hashForUpdates = nullptr;
    TimerHashEntry* hashForTimers = nullptr;
    TimerHashEntry* currentTarget = nullptr;
    bool currentTargetSalvaged = false;
    bool updateHashLocked = false;
};

}  // namespace gx
