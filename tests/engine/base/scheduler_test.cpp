/*
 * Drives the scheduler frame by frame with Probe targets that log each callback, record the delta
 * they were given and can run a hook from inside it. Two kinds of work are covered: per-target
 * timers bound to a selector with an interval, repeat count and delay, and per-frame updates
 * ordered by priority. Most tests use the fixture, which builds a fresh scheduler, advances it
 * with run, and in TearDown releases the scheduler before the probes it created. Reference counts
 * above 1 show that the scheduler still holds a target.
 */
#include "engine/base/scheduler.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace gx {
namespace {

// A target that logs every call it receives and can run a hook from inside each callback.
class Probe : public GxObject {
public:
    // destroyed, when given, is set by the destructor so a test can see when the last release
    // happened.
    Probe(std::string name, std::vector<std::string>* log, bool* destroyed = nullptr)
        : name(std::move(name)), log(log), destroyed(destroyed) {}
    ~Probe() override {
        if (destroyed != nullptr) *destroyed = true;
    }

    // update is the per-frame callback; tick and tock are the two timer selectors, so one target
    // can carry two timers.
    void update(float dt) override {
        log->push_back(name + ".update");
        updates.push_back(dt);
        run(onUpdate);
    }
    void tick(float dt) {
        log->push_back(name + ".tick");
        ticks.push_back(dt);
        run(onTick);
    }
    void tock(float dt) {
        log->push_back(name + ".tock");
        tocks.push_back(dt);
        run(onTock);
    }

    // A copy runs, so a hook may replace itself.
    static void run(const std::function<void()>& hook) {
        std::function<void()> copy = hook;
        if (copy) copy();
    }

    std::string name;
    std::vector<std::string>* log;
    bool* destroyed;
    // One recorded delta per call, in call order.
    std::vector<float> updates, ticks, tocks;
    std::function<void()> onUpdate, onTick, onTock;
};

// Selectors for the two timer callbacks; scheduling kTick and kTock on one target makes two
// separate timers.
const SEL_Schedule kTick = gxScheduleSelector(&Probe::tick);
const SEL_Schedule kTock = gxScheduleSelector(&Probe::tock);

class SchedulerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The scheduler goes first, so it gives back its retains before each probe's own creation
        // reference is released.
        scheduler->release();
        for (Probe* p : probes) p->release();
    }
    Probe* probe(const std::string& name) {
        probes.push_back(new Probe(name, &log));
        return probes.back();
    }
    void run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) scheduler->update(dt);
    }

    GxScheduler* scheduler = new GxScheduler();
    std::vector<std::string> log;
    std::vector<Probe*> probes;
};

TEST_F(SchedulerTest, OneShotDelayFiresWithSummedTimeAndIsRemovedAtOnce) {
    Probe* game = probe("game");
    const float dt = 1.0f / 60.0f;
    scheduler->scheduleSelector(kTick, game, 0.0f, 0, 0.5f, false);
    // Scheduling retains the target: 1 from new plus 1 held by the timer.
    EXPECT_EQ(game->referenceCount, 2u);

    // The first update only initialises the timer; time counts from the second one.
    float sum = 0.0f;
    // With dt = 1/60 the loop adds frames until the float sum reaches 0.5, about 30 steps, and
    // counts one extra update for the initialisation.
    int updatesNeeded = 1;
    while (sum < 0.5f) {
        sum += dt;
        ++updatesNeeded;
    }
    run(updatesNeeded - 1, dt);
    EXPECT_TRUE(game->ticks.empty());
    run(1, dt);
    ASSERT_EQ(game->ticks.size(), 1u);
    // The callback gets the summed elapsed time, not the last frame's dt.
    EXPECT_FLOAT_EQ(game->ticks[0], sum);
    EXPECT_EQ(game->referenceCount, 1u) << "a finished timer lets go of its target in the same update";

    // A one-shot (repeat 0) never fires again.
    run(60, dt);
    EXPECT_EQ(game->ticks.size(), 1u);
}

TEST_F(SchedulerTest, FiringCountsFollowIntervalRepeatAndDelay) {
    struct Case {
        const char* what;
        float interval;
        unsigned int repeat;
        float delay;
        int frames;
        std::vector<int> firingFrames;  // 1-based update numbers
        bool stillScheduled;
    };
    // With dt 0.25 and update 1 only initialising, interval 1 s fires after every four counted
    // frames: frames 5, 9 and 13, one first firing plus 2 repeats. The 0.5 s delay is reached at
    // frame 3, then interval 0.25 fires at 4 and repeat 1 ends it.
    const Case cases[] = {
        {"every frame, forever", 0.0f, GxTimerRepeatForever, 0.0f, 5, {2, 3, 4, 5}, true},
        {"interval 1 s, repeat 2", 1.0f, 2, 0.0f, 20, {5, 9, 13}, false},
        {"delay 0.5 s then every 0.25 s, repeat 1", 0.25f, 1, 0.5f, 20, {3, 4}, false},
        {"delayed and forever", 0.5f, GxTimerRepeatForever, 1.0f, 11, {5, 7, 9, 11}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GxScheduler* s = new GxScheduler();
        Probe* p = new Probe("p", &log);
        s->scheduleSelector(kTick, p, c.interval, c.repeat, c.delay, false);
        std::vector<int> fired;
        for (int frame = 1; frame <= c.frames; ++frame) {
            size_t before = p->ticks.size();
            s->update(0.25f);
            if (p->ticks.size() != before) fired.push_back(frame);
        }
        EXPECT_EQ(fired, c.firingFrames);
        // 2 while the timer still holds the probe, 1 once it finished; releasing the scheduler
        // must leave 1 either way.
        EXPECT_EQ(p->referenceCount, c.stillScheduled ? 2u : 1u);
        s->release();
        EXPECT_EQ(p->referenceCount, 1u);
        p->release();
    }
}

TEST_F(SchedulerTest, DelayOvershootCarriesOverButIntervalOvershootIsDropped) {
    Probe* p = probe("p");
    scheduler->scheduleSelector(kTick, p, 1.0f, GxTimerRepeatForever, 0.75f, false);
    run(1, 0.5f);  // initialises
    run(2, 0.5f);  // 1.0 >= 0.75: fires with 1.0, keeps 0.25
    ASSERT_EQ(p->ticks.size(), 1u);
    EXPECT_FLOAT_EQ(p->ticks[0], 1.0f);
    run(2, 0.5f);  // 0.25 + 1.0 >= 1.0: fires with 1.25, then starts from 0
    ASSERT_EQ(p->ticks.size(), 2u);
    EXPECT_FLOAT_EQ(p->ticks[1], 1.25f);
    // The overshoot was dropped after the interval firing, so 0.5 is not enough; the next frame
    // reaches 1.0 exactly.
    run(1, 0.5f);
    EXPECT_EQ(p->ticks.size(), 2u);
    run(1, 0.5f);
    ASSERT_EQ(p->ticks.size(), 3u);
    EXPECT_FLOAT_EQ(p->ticks[2], 1.0f);
}

TEST_F(SchedulerTest, SchedulingASelectorAgainChangesOnlyItsInterval) {
    Probe* p = probe("p");
    scheduler->scheduleSelector(kTick, p, 1.0f, 1, 0.0f, false);
    run(3, 0.25f);  // elapsed 0.5
    scheduler->scheduleSelector(kTick, p, 0.75f, GxTimerRepeatForever, 5.0f, true);
    run(1, 0.25f);  // elapsed 0.75 reaches the new interval; neither the delay nor the pause applied
    ASSERT_EQ(p->ticks.size(), 1u);
    EXPECT_FLOAT_EQ(p->ticks[0], 0.75f);
    // Repeat 1 allows one more firing, three frames later at 0.75 s, after which the timer ends
    // and releases p.
    run(3, 0.25f);
    EXPECT_EQ(p->ticks.size(), 2u);
    EXPECT_EQ(p->referenceCount, 1u) << "the repeat count stayed 1";
}

TEST_F(SchedulerTest, UpdatesRunByPriorityOncePerTick) {
    // Registered out of order; equal priorities keep their registration order.
    struct Reg {
        const char* name;
        int priority;
    };
    const Reg regs[] = {{"zeroA", 0}, {"three", 3},      {"minus10a", -10},   {"minus5", -5},
                        {"zeroB", 0}, {"minus10b", -10}, {"actions", INT_MIN}};
    for (const Reg& r : regs) scheduler->scheduleUpdateForTarget(probe(r.name), r.priority, false);

    // Two frames give the same order twice: each target updates once per frame and the order does
    // not drift.
    run(2, 0.1f);
    const std::vector<std::string> tick = {"actions.update", "minus10a.update", "minus10b.update",
                                           "minus5.update",  "zeroA.update",    "zeroB.update",
                                           "three.update"};
    std::vector<std::string> expected = tick;
    expected.insert(expected.end(), tick.begin(), tick.end());
    EXPECT_EQ(log, expected);
}

TEST_F(SchedulerTest, RegisteringAgainKeepsPriorityAndTakesThePausedFlag) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    scheduler->scheduleUpdateForTarget(a, 5, false);
    scheduler->scheduleUpdateForTarget(b, 1, false);
    // a is already registered: priority -5 is ignored, but the paused flag true is taken, so a
    // skips the next frame.
    scheduler->scheduleUpdateForTarget(a, -5, true);
    run(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b.update"}));
    // Unpaused, a runs at its original priority 5, after b at 1.
    scheduler->scheduleUpdateForTarget(a, -5, false);
    run(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b.update", "b.update", "a.update"}));
    // Registering three times still holds a once.
    EXPECT_EQ(a->referenceCount, 2u);
}

TEST_F(SchedulerTest, UnschedulingUpdatesDuringATickIsDeferred) {
    Probe* self = probe("self");
    Probe* victim = probe("victim");
    Probe* comeback = probe("comeback");
    scheduler->scheduleUpdateForTarget(self, 0, false);
    scheduler->scheduleUpdateForTarget(comeback, 0, false);
    scheduler->scheduleUpdateForTarget(victim, 1, false);
    // The hook runs inside self's own update, in the middle of the walk over the lists.
    self->onUpdate = [&] {
        scheduler->unscheduleUpdateForTarget(self);
        scheduler->unscheduleUpdateForTarget(victim);  // not yet run this tick
        // Unscheduled and registered again: the mark is cleared, the old priority kept.
        scheduler->unscheduleUpdateForTarget(comeback);
        scheduler->scheduleUpdateForTarget(comeback, 100, false);
        EXPECT_EQ(self->referenceCount, 2u) << "still registered while the tick runs";
    };
    run(1, 0.1f);
    // victim, at priority 1, was removed before its turn and never ran; comeback kept its place at
    // 0 right after self.
    EXPECT_EQ(log, (std::vector<std::string>{"self.update", "comeback.update"}));
    // After the frame the deferred removals are done: self and victim are released, comeback is
    // held again.
    EXPECT_EQ(self->referenceCount, 1u);
    EXPECT_EQ(victim->referenceCount, 1u);
    EXPECT_EQ(comeback->referenceCount, 2u);

    self->onUpdate = nullptr;
    log.clear();
    scheduler->scheduleUpdateForTarget(probe("mid"), 50, false);
    run(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"comeback.update", "mid.update"}))
        << "priority 100 was ignored: comeback stayed at 0";
}

TEST_F(SchedulerTest, UpdatesRegisteredDuringAWalkRunOnlyBehindTheFetchedNext) {
    Probe* first = probe("first");
    Probe* second = probe("second");
    Probe* behind = probe("behind");
    Probe* ahead = probe("ahead");
    scheduler->scheduleUpdateForTarget(first, 0, false);
    scheduler->scheduleUpdateForTarget(second, 0, false);
    // Both registrations happen while first runs; whether a newcomer runs this frame depends on
    // where it lands relative to the entry already fetched as next.
    first->onUpdate = [&] {
        scheduler->scheduleUpdateForTarget(behind, 0, false);  // appended after "second"
        scheduler->scheduleUpdateForTarget(ahead, -1, false);  // a list already walked
        first->onUpdate = nullptr;
    };
    run(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first.update", "second.update", "behind.update"}));

    // The last entry of a list: its next was null when fetched, so a newcomer waits.
    log.clear();
    Probe* tail = probe("tail");
    behind->onUpdate = [&] {
        scheduler->scheduleUpdateForTarget(tail, 0, false);
        behind->onUpdate = nullptr;
    };
    run(1, 0.1f);
    // ahead now runs first at -1; tail, appended after the last entry behind, is missing and runs
    // only from the next frame.
    EXPECT_EQ(log,
              (std::vector<std::string>{"ahead.update", "first.update", "second.update", "behind.update"}));
}

TEST_F(SchedulerTest, PauseStopsTimersAndUpdatesAndResumeKeepsElapsedTime) {
    Probe* p = probe("p");
    scheduler->scheduleUpdateForTarget(p, 0, false);
    scheduler->scheduleSelector(kTick, p, 1.0f, GxTimerRepeatForever, 0.0f, false);
    // Three frames of 0.25 with the first only initialising leave 0.5 elapsed on the 1 s timer.
    run(3, 0.25f);  // elapsed 0.5
    scheduler->pauseTarget(p);
    run(10, 0.25f);
    EXPECT_EQ(p->updates.size(), 3u);
    EXPECT_TRUE(p->ticks.empty());
    scheduler->resumeTarget(p);
    run(1, 0.25f);
    // Resume continues from 0.5: the first frame back brings 0.75, the second reaches 1.0 and
    // fires with it.
    EXPECT_TRUE(p->ticks.empty());
    run(1, 0.25f);
    ASSERT_EQ(p->ticks.size(), 1u);
    EXPECT_FLOAT_EQ(p->ticks[0], 1.0f);
    // Three updates before the pause plus two after; the ten paused frames left no trace.
    EXPECT_EQ(p->updates.size(), 5u);
}

TEST_F(SchedulerTest, NewTimerEntryTakesPausedFlagButExistingEntryKeepsItsOwn) {
    Probe* p = probe("p");
    // tick creates the target's timer entry paused; tock is added to that existing entry, which
    // stays paused despite false.
    scheduler->scheduleSelector(kTick, p, 0.0f, GxTimerRepeatForever, 0.0f, true);
    scheduler->scheduleSelector(kTock, p, 0.0f, GxTimerRepeatForever, 0.0f, false);
    run(3, 0.1f);
    EXPECT_TRUE(p->ticks.empty());
    EXPECT_TRUE(p->tocks.empty());
}

TEST_F(SchedulerTest, TimeScaleMultipliesEveryDeltaUnlessExactlyOne) {
    Probe* p = probe("p");
    scheduler->scheduleUpdateForTarget(p, 0, false);
    scheduler->scheduleSelector(kTick, p, 0.0f, GxTimerRepeatForever, 0.0f, false);
    const float dt = 0.1f;
    run(1, dt);
    scheduler->setTimeScale(0.5f);
    run(1, dt);
    scheduler->setTimeScale(1.0f);
    run(1, dt);
    EXPECT_EQ(p->updates, (std::vector<float>{dt, dt * 0.5f, dt}));
    // The scaled 0.05 reaches both the update and the timer; the timer's first frame only
    // initialises, so it records two deltas.
    EXPECT_EQ(p->ticks, (std::vector<float>{dt * 0.5f, dt}));
}

TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityKeepsOnlyLowerUpdatesOfTimerlessTargets) {
    Probe* actions = probe("actions");    // update only, lowest priority
    Probe* negative = probe("negative");  // update only
    Probe* both = probe("both");          // timers and a negative update
    Probe* zero = probe("zero");
    Probe* positive = probe("positive");
    Probe* timerOnly = probe("timerOnly");
    scheduler->scheduleUpdateForTarget(actions, INT_MIN, false);
    scheduler->scheduleUpdateForTarget(negative, -3, false);
    scheduler->scheduleUpdateForTarget(both, -2, false);
    scheduler->scheduleSelector(kTick, both, 0.0f, GxTimerRepeatForever, 0.0f, false);
    scheduler->scheduleUpdateForTarget(zero, 0, false);
    scheduler->scheduleUpdateForTarget(positive, 4, false);
    scheduler->scheduleSelector(kTick, timerOnly, 0.0f, GxTimerRepeatForever, 0.0f, false);

    // Min priority 0 removes updates at 0 and above, every timer, and the update of any target
    // that has timers, here both at -2.
    scheduler->unscheduleAllWithMinPriority(0);
    for (Probe* p : {both, zero, positive, timerOnly}) EXPECT_EQ(p->referenceCount, 1u) << p->name;
    run(2, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"actions.update", "negative.update", "actions.update",
                                             "negative.update"}));

    // At -3 negative's update goes too; actions at INT_MIN stays until unscheduleAll.
    scheduler->unscheduleAllWithMinPriority(-3);
    EXPECT_EQ(negative->referenceCount, 1u);
    EXPECT_EQ(actions->referenceCount, 2u);
    scheduler->unscheduleAll();
    EXPECT_EQ(actions->referenceCount, 1u);
}

TEST_F(SchedulerTest, TimersMayRemoveThemselvesAndTheirSiblingsWhileRunning) {
    Probe* p = probe("p");
    Probe* q = probe("q");
    scheduler->scheduleSelector(kTick, p, 0.0f, GxTimerRepeatForever, 0.0f, false);
    scheduler->scheduleSelector(kTock, p, 0.0f, GxTimerRepeatForever, 0.0f, false);
    scheduler->scheduleSelector(kTick, q, 0.0f, GxTimerRepeatForever, 0.0f, false);
    run(1, 0.1f);  // initialises all three

    // p.tick removes itself: p.tock, now at its index, must still run once this pass.
    p->onTick = [&] { scheduler->unscheduleSelector(kTick, p); };
    run(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"p.tick", "p.tock", "q.tick"}));

    // p.tock removes everything of p, then of q, which is later in the pass.
    log.clear();
    p->onTock = [&] {
        scheduler->unscheduleAllForTarget(p);
        EXPECT_EQ(p->referenceCount, 2u) << "the running target is dropped after its timers ran";
        scheduler->unscheduleAllForTarget(q);
    };
    run(1, 0.1f);
    // q was removed before its turn and p.tick is gone, so only p.tock ran.
    EXPECT_EQ(log, (std::vector<std::string>{"p.tock"}));
    EXPECT_EQ(p->referenceCount, 1u);
    EXPECT_EQ(q->referenceCount, 1u);
    // Nothing remains scheduled: the next frame adds no entries.
    run(1, 0.1f);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SchedulerTest, TimersAddedDuringAPassAreReachedInThatPass) {
    Probe* p = probe("p");
    Probe* newcomer = probe("newcomer");
    scheduler->scheduleSelector(kTick, p, 0.0f, GxTimerRepeatForever, 0.0f, false);
    run(1, 0.1f);
    p->onTick = [&] {
        // Both only initialise this pass (interval 0 fires from their second update).
        scheduler->scheduleSelector(kTock, p, 0.0f, GxTimerRepeatForever, 0.0f, false);
        scheduler->scheduleSelector(kTick, newcomer, 0.0f, GxTimerRepeatForever, 0.0f, false);
        p->onTick = nullptr;
    };
    run(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"p.tick"}));
    run(1, 0.1f);
    // From this frame all three fire, the new p.tock right after p.tick and newcomer after p's
    // timers.
    EXPECT_EQ(log, (std::vector<std::string>{"p.tick", "p.tick", "p.tock", "newcomer.tick"}));
}

TEST_F(SchedulerTest, AOneShotCallbackMayRescheduleItself) {
    Probe* p = probe("p");
    scheduler->scheduleSelector(kTick, p, 0.0f, 0, 0.25f, false);
    p->onTick = [&] {
        // Stops after the third firing, leaving the last one-shot to finish and release p.
        if (p->ticks.size() == 3) return;
        // The finished one-shot is replaced by a new one under the same selector; expiring
        // the old timer must not take the new one with it.
        scheduler->unscheduleSelector(kTick, p);
        scheduler->scheduleSelector(kTick, p, 0.0f, 0, 0.25f, false);
    };
    // Each one-shot fires once 0.25 s has elapsed after its initialising frame, so 20 frames leave
    // room for all three.
    run(20, 0.25f);
    EXPECT_EQ(p->ticks.size(), 3u);
    // Only the creation reference remains: the last one-shot expired and released p, and each
    // replaced timer gave back its retain.
    EXPECT_EQ(p->referenceCount, 1u);
}

TEST_F(SchedulerTest, RemovalOperationsIgnoreWhatIsNotScheduled) {
    Probe* p = probe("p");
    scheduler->unscheduleSelector(kTick, p);
    scheduler->unscheduleSelector(nullptr, p);
    scheduler->unscheduleSelector(kTick, nullptr);
    scheduler->unscheduleUpdateForTarget(p);
    scheduler->unscheduleUpdateForTarget(nullptr);
    scheduler->unscheduleAllForTarget(nullptr);
    scheduler->pauseTarget(p);
    scheduler->resumeTarget(nullptr);
    scheduler->scheduleSelector(kTick, p, 0.0f, GxTimerRepeatForever, 0.0f, false);
    scheduler->unscheduleSelector(kTock, p);
    // Removing kTock, which p does not have, leaves the kTick timer and its retain in place.
    EXPECT_EQ(p->referenceCount, 2u);
    run(2, 0.1f);
    // The kTick timer ran normally, one initialising frame and one firing; pausing p before it had
    // any timer left no mark.
    EXPECT_EQ(p->ticks.size(), 1u);
}

TEST(SchedulerLifetimeTest, AFinishedTimerLeavesOnlyItsOwnScheduler) {
    std::vector<std::string> log;
    auto* p = new Probe("p", &log);
    auto* first = new GxScheduler();
    auto* second = new GxScheduler();
    first->scheduleSelector(kTick, p, 0.0f, 0, 0.0f, false);
    second->scheduleSelector(kTick, p, 0.0f, 0, 0.0f, false);
    // Two updates: one to initialise, one to fire the zero-delay one-shot.
    second->update(0.1f);
    second->update(0.1f);
    EXPECT_EQ(p->ticks.size(), 1u);
    EXPECT_EQ(p->referenceCount, 2u) << "the other scheduler still holds its timer";
    first->update(0.1f);
    first->update(0.1f);
    EXPECT_EQ(p->ticks.size(), 2u);
    // Both one-shots have finished, so only the creation reference is left.
    EXPECT_EQ(p->referenceCount, 1u);
    first->release();
    second->release();
    p->release();
}

TEST(SchedulerLifetimeTest, DestroyingTheSchedulerReleasesEveryTarget) {
    std::vector<std::string> log;
    bool destroyed = false;
    auto* p = new Probe("p", &log, &destroyed);
    auto* scheduler = new GxScheduler();
    scheduler->scheduleSelector(kTick, p, 0.0f, GxTimerRepeatForever, 0.0f, false);
    scheduler->scheduleUpdateForTarget(p, -7, false);
    p->release();
    EXPECT_FALSE(destroyed) << "the scheduler keeps its targets alive";
    // Releasing the scheduler gives back the retains of both the timer and the update
    // registration.
    scheduler->release();
    EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace gx
