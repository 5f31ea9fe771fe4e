// Eases: wrappers that remap the progress handed to one interval action through a curve, so
// that it accelerates, decelerates, overshoots, springs or bounces. The ease keeps its own
// time; the inner action is driven only through update.
#pragma once

#include "engine/scene/actions/action_interval.h"

namespace gx {

// Holds one retained inner interval action and takes its duration. The plain ease passes the
// progress through unchanged, and each subclass overrides update with its own curve.
class GxActionEase : public GxActionInterval {
public:
    ~GxActionEase() override;

    static GxActionEase* create(GxActionInterval* action);
    bool initWithAction(GxActionInterval* action);

    GxObject* copyWithZone(GxZone* zone) override;
    void startWithTarget(GxNode* node) override;
    void stop() override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;
    virtual GxActionInterval* getInnerAction();

protected:
    // Retained. Only a successful initWithAction sets it, and start, stop and update use it
    // without a null test, so an ease must be initialised before it runs.
    GxActionInterval* innerAction = nullptr;
};

class GxEaseRateAction : public GxActionEase {
public:
    float getRate() const { return rate; }
    void setRate(float value) { rate = value; }

protected:
    // Stays 0 until GxEaseOut::create sets it; GxEaseOut raises t to the power 1/rate.
    float rate = 0.0f;
};

class GxEaseOut : public GxEaseRateAction {
public:
    // The rate is set only when the ease could be made; the result is null when action is null.
    static GxEaseOut* create(GxActionInterval* action, float rate);
    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;
};

class GxEaseExponentialIn : public GxActionEase {
public:
    static GxEaseExponentialIn* create(GxActionInterval* action);
    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;
};

class GxEaseExponentialOut : public GxActionEase {
public:
    static GxEaseExponentialOut* create(GxActionInterval* action);
    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;
};

// The sine in both elastic curves completes one cycle for each period of progress, so a smaller
// period gives more swings, each one shorter.
class GxEaseElastic : public GxActionEase {
public:
    float getPeriod() const { return period; }
    void setPeriod(float value) { period = value; }

protected:
    float period = 0.3f;
};

class GxEaseElasticIn : public GxEaseElastic {
public:
    // Takes the period explicitly; only GxEaseElasticOut also has a create that falls back to 0.3.
    static GxEaseElasticIn* create(GxActionInterval* action, float period);
    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;
};

class GxEaseElasticOut : public GxEaseElastic {
public:
    static GxEaseElasticOut* create(GxActionInterval* action);
    static GxEaseElasticOut* create(GxActionInterval* action, float period);
    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;
};

// Shares bounceTime between the In and Out bounce eases and adds no state of its own.
class GxEaseBounce : public GxActionEase {
public:
    // The bounce curve from 0 to 1: four parabolic arcs of shrinking height.
    static float bounceTime(float t);
};

class GxEaseBounceIn : public GxEaseBounce {
public:
    static GxEaseBounceIn* create(GxActionInterval* action);
    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;
};

class GxEaseBounceOut : public GxEaseBounce {
public:
    static GxEaseBounceOut* create(GxActionInterval* action);
    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;
};

class GxEaseBackIn : public GxActionEase {
public:
    static GxEaseBackIn* create(GxActionInterval* action);
    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;
};

// Overshoots past 1 near the end, the mirror of GxEaseBackIn.
class GxEaseBackOut : public GxActionEase {
public:
    static GxEaseBackOut* create(GxActionInterval* action);
    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;
};

}  // namespace gx
