// Interval timing and the composites built on it.
#include "engine/scene/actions/action_interval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>

#include "engine/scene/actions/action_instant.h"
#include "engine/scene/actions/copy_target.h"
#include "engine/scene/actions/create_action.h"

namespace gx {

namespace {

// Folds first and the null-terminated rest from the left into nested pairs; a lone action is
// paired with one that does nothing, so the result is always a T.
template <typename T>
T* foldPairs(GxFiniteTimeAction* first, va_list params) {
    GxFiniteTimeAction* now = va_arg(params, GxFiniteTimeAction*);
    if (!now) return T::createWithTwoActions(first, ExtraAction::create());
    GxFiniteTimeAction* prev = first;
    // Each pass nests the result so far as the first member: (a, b, c) becomes pair(pair(a, b),
    // c). A null result ends the loop, and null is returned.
    while (now && prev) {
        prev = T::createWithTwoActions(prev, now);
        now = va_arg(params, GxFiniteTimeAction*);
    }
    return static_cast<T*>(prev);
}

}  // namespace

GxActionInterval::GxActionInterval() = default;

bool GxActionInterval::initWithDuration(float d) {
    // A zero duration becomes FLT_EPSILON, so step and the composites' splits never divide by
    // zero.
    duration = d == 0.0f ? FLT_EPSILON : d;
    elapsed = 0.0f;
    firstTick = true;
    return true;
}

GxObject* GxActionInterval::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxFiniteTimeAction>(this, zone,
                                           [&](GxActionInterval* copy) { copy->initWithDuration(duration); });
}

bool GxActionInterval::isDone() {
    // Done once the elapsed time reaches the duration; step keeps adding to elapsed past that
    // point.
    return elapsed >= duration;
}

void GxActionInterval::startWithTarget(GxNode* node) {
    GxFiniteTimeAction::startWithTarget(node);
    elapsed = 0.0f;
    firstTick = true;
}

void GxActionInterval::step(float dt) {
    // The first step after start ignores dt and reports progress 0, so the starting state is
    // applied once before any time is counted. With duration 2 and steps of 0.5, the progress runs
    // 0, 0.25, 0.5, 0.75, 1.
    if (firstTick) {
        firstTick = false;
        elapsed = 0.0f;
    } else {
        elapsed += dt;
    }
    const float t = elapsed / std::max(duration, FLT_EPSILON);
    // Progress is clamped to the range 0 to 1, and NaN counts as finished.
    if (t >= 1.0f || std::isnan(t)) {
        update(1.0f);
    } else if (t <= 0.0f) {
        update(0.0f);
    } else {
        update(t);
    }
}

GxFiniteTimeAction* GxActionInterval::reverse() {
    // This level has no reverse; a composite given a null reverse refuses it and gives null.
    return nullptr;
}

// --- ExtraAction

ExtraAction* ExtraAction::create() {
    auto* action = new ExtraAction();
    action->autorelease();
    return action;
}

GxObject* ExtraAction::copyWithZone(GxZone*) {
    // ExtraAction holds nothing, so its copy is simply a new one; it only fills the second slot of
    // a pair made from a lone action.
    return new ExtraAction();
}

void ExtraAction::update(float) {}

void ExtraAction::step(float) {}

GxFiniteTimeAction* ExtraAction::reverse() {
    return ExtraAction::create();
}

// --- GxSequence

GxSequence::~GxSequence() {
    // Releases both members retained in initWithTwoActions.
    for (GxFiniteTimeAction* action : actions) {
        if (action) action->release();
    }
}

GxSequence* GxSequence::createWithTwoActions(GxFiniteTimeAction* first, GxFiniteTimeAction* second) {
    // A missing member (say, the reverse of an action that has none) gives no sequence
    // rather than one that would crash when it starts.
    return gxCreateAction<GxSequence>(
        [&](GxSequence* sequence) { return sequence->initWithTwoActions(first, second); });
}

GxSequence* GxSequence::create(GxFiniteTimeAction* first, ...) {
    if (!first) return nullptr;
    va_list params;
    va_start(params, first);
    GxSequence* sequence = foldPairs<GxSequence>(first, params);
    va_end(params);
    return sequence;
}

bool GxSequence::initWithTwoActions(GxFiniteTimeAction* first, GxFiniteTimeAction* second) {
    // Null members leave the sequence unchanged. Both new members are retained before the old ones
    // are released, so passing the same actions again keeps them alive.
    if (!first || !second) return false;
    initWithDuration(first->getDuration() + second->getDuration());
    first->retain();
    second->retain();
    if (actions[0]) actions[0]->release();
    if (actions[1]) actions[1]->release();
    actions[0] = first;
    actions[1] = second;
    return true;
}

GxObject* GxSequence::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(this, zone, [&](GxSequence* copy) {
        copy->initWithTwoActions(gxAutoreleasedCopy(actions[0]), gxAutoreleasedCopy(actions[1]));
    });
}

void GxSequence::startWithTarget(GxNode* node) {
    GxActionInterval::startWithTarget(node);
    // split is the share of the whole time given to the first action: 1 s followed by 3 s gives 4
    // s in all and a split of 0.25.
    split = actions[0]->getDuration() / duration;
    // -1 means no member has started yet in this run.
    last = -1;
}

void GxSequence::stop() {
    // Only the member that ran last is stopped.
    if (last != -1) actions[last]->stop();
    GxActionInterval::stop();
}

void GxSequence::update(float t) {
    int found = 0;
    float localT = 0.0f;
    if (t < split) {
        found = 0;
        localT = split != 0.0f ? t / split : 1.0f;
        if (last == 1) {
            // Played backwards: the second action had been running.
            actions[1]->update(0.0f);
            actions[1]->stop();
        }
    } else {
        found = 1;
        // Maps the rest of the time onto the second action: with split 0.25, t = 0.5 gives (0.5 -
        // 0.25) / 0.75, about 0.333. An instant first action has split 0, so every t lands here
        // and the first action runs on the first update.
        localT = split == 1.0f ? 1.0f : (t - split) / (1.0f - split);
        if (last == -1) {
            // The first action never ran: run it in full now.
            actions[0]->startWithTarget(target);
            actions[0]->update(1.0f);
            actions[0]->stop();
        } else if (last == 0) {
            actions[0]->update(1.0f);
            actions[0]->stop();
        }
    }
    // A member that has already finished is not updated again.
    if (found == last && actions[found]->isDone()) return;
    // A member is started only when the running member changes, so it restarts on each switch,
    // including switches when playing backwards.
    if (found != last) actions[found]->startWithTarget(target);
    actions[found]->update(localT);
    last = found;
}

GxFiniteTimeAction* GxSequence::reverse() {
    // The members swap places and each one is reversed; a null reverse from either gives null.
    return createWithTwoActions(actions[1]->reverse(), actions[0]->reverse());
}

// --- GxSpawn

GxSpawn::~GxSpawn() {
    if (one) one->release();
    if (two) two->release();
}

GxSpawn* GxSpawn::createWithTwoActions(GxFiniteTimeAction* one, GxFiniteTimeAction* two) {
    return gxCreateAction<GxSpawn>([&](GxSpawn* spawn) { return spawn->initWithTwoActions(one, two); });
}

GxSpawn* GxSpawn::create(GxFiniteTimeAction* first, ...) {
    if (!first) return nullptr;
    va_list params;
    va_start(params, first);
    GxSpawn* spawn = foldPairs<GxSpawn>(first, params);
    va_end(params);
    return spawn;
}

bool GxSpawn::initWithTwoActions(GxFiniteTimeAction* a, GxFiniteTimeAction* b) {
    if (!a || !b) return false;
    const float da = a->getDuration();
    const float db = b->getDuration();
    initWithDuration(std::max(da, db));
    GxFiniteTimeAction* newOne = a;
    GxFiniteTimeAction* newTwo = b;
    // The shorter member is padded with a delay so both last the longer duration, and one t maps
    // to the same second in each: 1 s and 3 s become (1 s then a 2 s delay) and 3 s.
    if (da > db) {
        newTwo = GxSequence::createWithTwoActions(b, GxDelayTime::create(da - db));
    } else if (da < db) {
        newOne = GxSequence::createWithTwoActions(a, GxDelayTime::create(db - da));
    }
    // Retained before the old members are released, as in GxSequence.
    newOne->retain();
    newTwo->retain();
    if (one) one->release();
    if (two) two->release();
    one = newOne;
    two = newTwo;
    return true;
}

GxObject* GxSpawn::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(this, zone, [&](GxSpawn* copy) {
        copy->initWithTwoActions(gxAutoreleasedCopy(one), gxAutoreleasedCopy(two));
    });
}

void GxSpawn::startWithTarget(GxNode* node) {
    GxActionInterval::startWithTarget(node);
    // Both members start together on the same node.
    one->startWithTarget(node);
    two->startWithTarget(node);
}

void GxSpawn::stop() {
    one->stop();
    two->stop();
    GxActionInterval::stop();
}

void GxSpawn::update(float t) {
    if (one) one->update(t);
    if (two) two->update(t);
}

GxFiniteTimeAction* GxSpawn::reverse() {
    // Each member is reversed in place, and init pads the lengths again.
    return createWithTwoActions(one->reverse(), two->reverse());
}

// --- GxRepeat

GxRepeat::~GxRepeat() {
    if (innerAction) innerAction->release();
}

GxRepeat* GxRepeat::create(GxFiniteTimeAction* action, unsigned int times) {
    return gxCreateAction<GxRepeat>([&](GxRepeat* repeat) { return repeat->initWithAction(action, times); });
}

bool GxRepeat::initWithAction(GxFiniteTimeAction* action, unsigned int count) {
    if (!action) return false;
    // The duration is the inner duration times the count; an instant inner action gives 0, which
    // becomes FLT_EPSILON.
    initWithDuration(action->getDuration() * static_cast<float>(count));
    times = count;
    action->retain();
    if (innerAction) innerAction->release();
    innerAction = action;
    actionInstant = dynamic_cast<GxActionInstant*>(action) != nullptr;
    // For an instant inner action the stored count is one less: create(show, 3) keeps times at 2.
    if (actionInstant && times > 0) times -= 1;
    total = 0;
    return true;
}

GxObject* GxRepeat::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(
        this, zone, [&](GxRepeat* copy) { copy->initWithAction(gxAutoreleasedCopy(innerAction), times); });
}

void GxRepeat::startWithTarget(GxNode* node) {
    total = 0;
    // nextDt is the progress at which the first run ends: 1 s repeated 4 times gives 0.25.
    nextDt = innerAction->getDuration() / duration;
    GxActionInterval::startWithTarget(node);
    innerAction->startWithTarget(node);
}

void GxRepeat::stop() {
    innerAction->stop();
    GxActionInterval::stop();
}

bool GxRepeat::isDone() {
    return total == times;
}

void GxRepeat::update(float t) {
    const float runFraction = innerAction->getDuration() / duration;
    if (t >= nextDt) {
        // Each boundary passed finishes the current run, counts it and restarts the inner action.
        // With runs of 0.25 and t = 0.6, runs end at 0.25 and 0.5, so total becomes 2 and nextDt
        // becomes 0.75.
        while (t > nextDt && total < times) {
            innerAction->update(1.0f);
            total += 1;
            innerAction->stop();
            innerAction->startWithTarget(target);
            nextDt += runFraction;
        }
        // At the end, the last run is counted even when no boundary beyond it was crossed, so
        // isDone can become true.
        if (t >= 1.0f && total < times) total += 1;
        // An instant inner action gets no partial update; only the boundary loop runs it.
        if (actionInstant) return;
        if (total == times) {
            innerAction->update(1.0f);
            innerAction->stop();
        } else {
            innerAction->update(t - (nextDt - runFraction));
        }
    } else {
        // Before the first boundary, the local progress is t times the count, wrapped to below 1:
        // t = 0.1 with 4 runs gives 0.4.
        innerAction->update(fmodf(t * static_cast<float>(times), 1.0f));
    }
}

GxFiniteTimeAction* GxRepeat::reverse() {
    // Reverses the inner action and keeps the stored count.
    return create(innerAction->reverse(), times);
}

// --- GxRepeatForever

GxRepeatForever::~GxRepeatForever() {
    if (innerAction) innerAction->release();
}

GxRepeatForever* GxRepeatForever::create(GxActionInterval* action) {
    return gxCreateAction<GxRepeatForever>(
        [&](GxRepeatForever* repeat) { return repeat->initWithAction(action); });
}

bool GxRepeatForever::initWithAction(GxActionInterval* action) {
    if (!action) return false;
    action->retain();
    if (innerAction) innerAction->release();
    innerAction = action;
    return true;
}

GxObject* GxRepeatForever::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(
        this, zone, [&](GxRepeatForever* copy) { copy->initWithAction(gxAutoreleasedCopy(innerAction)); });
}

void GxRepeatForever::startWithTarget(GxNode* node) {
    GxActionInterval::startWithTarget(node);
    innerAction->startWithTarget(node);
}

void GxRepeatForever::step(float dt) {
    innerAction->step(dt);
    if (innerAction->isDone()) {
        // The time that ran past the inner action's end carries into the next run: a 1 s inner
        // action at 1.2 s elapsed leaves 0.2 s.
        const float diff = innerAction->getElapsed() - innerAction->getDuration();
        innerAction->startWithTarget(target);
        // The step of 0 uses up the first tick after the restart, which ignores dt, so the
        // following step can add the carried-over time.
        innerAction->step(0.0f);
        innerAction->step(diff);
    }
}

bool GxRepeatForever::isDone() {
    // Never done; it runs until it is stopped.
    return false;
}

GxFiniteTimeAction* GxRepeatForever::reverse() {
    // Null when the inner action's reverse is not an interval action.
    auto* inner = dynamic_cast<GxActionInterval*>(innerAction->reverse());
    return inner ? create(inner) : nullptr;
}

// --- GxDelayTime

GxDelayTime* GxDelayTime::create(float seconds) {
    auto* delay = new GxDelayTime();
    delay->initWithDuration(seconds);
    delay->autorelease();
    return delay;
}

GxObject* GxDelayTime::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(this, zone);
}

// Only waits: nothing on the target changes.
void GxDelayTime::update(float) {}

GxFiniteTimeAction* GxDelayTime::reverse() {
    return create(duration);
}

// --- GxReverseTime

GxReverseTime::~GxReverseTime() {
    if (other) other->release();
}

GxReverseTime* GxReverseTime::create(GxFiniteTimeAction* action) {
    return gxCreateAction<GxReverseTime>(
        [&](GxReverseTime* reverse) { return reverse->initWithAction(action); });
}

bool GxReverseTime::initWithAction(GxFiniteTimeAction* action) {
    // Wrapping the action that is already held a second time is refused.
    if (!action || action == other) return false;
    initWithDuration(action->getDuration());
    action->retain();
    if (other) other->release();
    other = action;
    return true;
}

GxObject* GxReverseTime::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(
        this, zone, [&](GxReverseTime* copy) { copy->initWithAction(gxAutoreleasedCopy(other)); });
}

void GxReverseTime::startWithTarget(GxNode* node) {
    GxActionInterval::startWithTarget(node);
    other->startWithTarget(node);
}

void GxReverseTime::stop() {
    other->stop();
    GxActionInterval::stop();
}

void GxReverseTime::update(float t) {
    // Runs the wrapped action backwards: t = 0.25 drives it at 0.75.
    if (other) other->update(1.0f - t);
}

GxFiniteTimeAction* GxReverseTime::reverse() {
    // Reversing a reversal gives back an autoreleased copy of the wrapped action, which runs
    // forwards.
    return gxAutoreleasedCopy(other);
}

}  // namespace gx
