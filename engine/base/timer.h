// A timed callback of one target: a member operation called after an optional delay and
// then every interval, a given number of times or forever. Timers are created and owned by
// a GxScheduler; a finished timer removes itself through that same scheduler.
#pragma once

#include "engine/base/object.h"

namespace gx {

class GxScheduler;

// Callback of a timer: a member operation of the target that takes the seconds accumulated
// since its previous firing.
typedef void (GxObject::*SEL_Schedule)(float);

template <class T>
inline SEL_Schedule gxScheduleSelector(void (T::*method)(float)) {
    return static_cast<SEL_Schedule>(method);
}

// A repeat count of this value means the timer never expires.
constexpr unsigned int GxTimerRepeatForever = 0xFFFFFFFEu;

class GxTimer : public GxObject {
public:
    explicit GxTimer(GxScheduler* owner);

    bool initWithTarget(GxObject* target, SEL_Schedule selector, float interval, unsigned int repeat,
                        float delay);

    GxObject* getTarget() const { return target; }
    SEL_Schedule getSelector() const { return selector; }
    float getInterval() const { return interval; }
    void setInterval(float seconds) { interval = seconds; }
    float getDelay() const { return delay; }
    unsigned int getRepeat() const { return repeat; }
    unsigned int getTimesExecuted() const { return timesExecuted; }
    float getElapsed() const { return elapsed; }

    void update(float dt) override;

private:
    GxObject* target = nullptr;  // not retained: the scheduler's entry keeps it alive
    float elapsed = -1.0f;
    bool runForever = false;
    bool useDelay = false;
    unsigned int timesExecuted = 0;
    unsigned int repeat = 0;
    float delay = 0.0f;
    float interval = 0.0f;
    SEL_Schedule selector = nullptr;
    GxScheduler* scheduler;  // the owner; not retained, it owns this timer
};

}  // namespace gx
