// Firing rules of a single timer; the scheduler decides when update runs.
#include "engine/base/timer.h"

#include "engine/base/scheduler.h"

namespace gx {

GxTimer::GxTimer(GxScheduler* owner) : scheduler(owner) {}

bool GxTimer::initWithTarget(GxObject* aTarget, SEL_Schedule aSelector, float seconds,
                             unsigned int repeatCount, float delaySeconds) {
    target = aTarget;
    selector = aSelector;
    elapsed = -1.0f;
    interval = seconds;
    delay = delaySeconds;
    useDelay = delaySeconds > 0.0f;
    repeat = repeatCount;
    runForever = repeatCount == GxTimerRepeatForever;
    timesExecuted = 0;
    return true;
}

void GxTimer::update(float dt) {
    // The frame in which a timer is created never counts toward its delay or interval.
    if (elapsed == -1.0f) {
        elapsed = 0.0f;
        timesExecuted = 0;
        return;
    }
    elapsed += dt;

    if (runForever && !useDelay) {
        if (elapsed >= interval) {
            (target->*selector)(elapsed);
            elapsed = 0.0f;
        }
        return;
    }

    if (useDelay) {
        if (elapsed >= delay) {
            (target->*selector)(elapsed);
            elapsed -= delay;
            timesExecuted += 1;
            useDelay = false;
        }
    } else if (elapsed >= interval) {
        (target->*selector)(elapsed);
        elapsed = 0.0f;
        timesExecuted += 1;
    }

    if (!runForever && timesExecuted > repeat) {
        // Only this timer goes: the callback may have replaced it by a new timer with the
        // same selector, which must survive.
        if (scheduler != nullptr) scheduler->unscheduleTimer(this);
    }
}

}  // namespace gx
