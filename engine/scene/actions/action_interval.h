// Timed actions and the ways of combining them. An interval action turns elapsed time into a
// progress from 0 to 1; the composites (sequence, spawn, repeat, repeat-for-ever, delay,
// reverse) drive their inner actions through that progress, which decides exactly on which
// frame each inner action, and so each callback, runs.
#pragma once

#include "engine/scene/actions/finite_time_action.h"

namespace gx {

class GxActionInterval : public GxFiniteTimeAction {
public:
    GxActionInterval();

    // A duration of 0 is stored as FLT_EPSILON, so no interval action divides by zero.
    bool initWithDuration(float d);

    GxObject* copyWithZone(GxZone* zone) override;
    bool isDone() override;
    void startWithTarget(GxNode* node) override;
    // The first step after a start counts as time 0; its dt is dropped.
    void step(float dt) override;
    GxFiniteTimeAction* reverse() override;

    float getElapsed() const { return elapsed; }
    bool isFirstTick() const { return firstTick; }

protected:
    float elapsed = 0.0f;
    bool firstTick = true;
};

// Pads a sequence or spawn made from a single action: no time, no effect.
class ExtraAction : public GxFiniteTimeAction {
public:
    static ExtraAction* create();

    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    void step(float dt) override;
    GxFiniteTimeAction* reverse() override;
};

class GxSequence : public GxActionInterval {
public:
    ~GxSequence() override;

    static GxSequence* createWithTwoActions(GxFiniteTimeAction* first, GxFiniteTimeAction* second);
    // A null-terminated list; null when the first is null. n actions fold from the left into
    // n - 1 two-action sequences.
    static GxSequence* create(GxFiniteTimeAction* first, ...);
    bool initWithTwoActions(GxFiniteTimeAction* first, GxFiniteTimeAction* second);

    GxObject* copyWithZone(GxZone* zone) override;
    void startWithTarget(GxNode* node) override;
    void stop() override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;

protected:
    GxFiniteTimeAction* actions[2] = {nullptr, nullptr};
    float split = 0.0f;
    int last = -1;
};

class GxSpawn : public GxActionInterval {
public:
    ~GxSpawn() override;

    // A null-terminated list, folded like GxSequence::create.
    static GxSpawn* create(GxFiniteTimeAction* first, ...);
    static GxSpawn* createWithTwoActions(GxFiniteTimeAction* one, GxFiniteTimeAction* two);
    // The shorter action is padded with a delay so both end together.
    bool initWithTwoActions(GxFiniteTimeAction* one, GxFiniteTimeAction* two);

    GxObject* copyWithZone(GxZone* zone) override;
    void startWithTarget(GxNode* node) override;
    void stop() override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;

protected:
    GxFiniteTimeAction* one = nullptr;
    GxFiniteTimeAction* two = nullptr;
};

class GxRepeat : public GxActionInterval {
public:
    ~GxRepeat() override;

    static GxRepeat* create(GxFiniteTimeAction* action, unsigned int times);
    bool initWithAction(GxFiniteTimeAction* action, unsigned int times);

    GxObject* copyWithZone(GxZone* zone) override;
    void startWithTarget(GxNode* node) override;
    void stop() override;
    bool isDone() override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;

    GxFiniteTimeAction* getInnerAction() const { return innerAction; }

protected:
    unsigned int times = 0;
    unsigned int total = 0;
    float nextDt = 0.0f;
    bool actionInstant = false;
    GxFiniteTimeAction* innerAction = nullptr;
};

class GxRepeatForever : public GxActionInterval {
public:
    ~GxRepeatForever() override;

    static GxRepeatForever* create(GxActionInterval* action);
    bool initWithAction(GxActionInterval* action);

    GxObject* copyWithZone(GxZone* zone) override;
    void startWithTarget(GxNode* node) override;
    // Restarts the inner action when it ends, carrying the overshoot into the new run.
    void step(float dt) override;
    bool isDone() override;
    GxFiniteTimeAction* reverse() override;

    GxActionInterval* getInnerAction() const { return innerAction; }

protected:
    GxActionInterval* innerAction = nullptr;
};

class GxDelayTime : public GxActionInterval {
public:
    static GxDelayTime* create(float seconds);

    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;
};

class GxReverseTime : public GxActionInterval {
public:
    ~GxReverseTime() override;

    static GxReverseTime* create(GxFiniteTimeAction* action);
    bool initWithAction(GxFiniteTimeAction* action);

    GxObject* copyWithZone(GxZone* zone) override;
    void startWithTarget(GxNode* node) override;
    void stop() override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;

protected:
    GxFiniteTimeAction* other = nullptr;
};

}  // namespace gx
