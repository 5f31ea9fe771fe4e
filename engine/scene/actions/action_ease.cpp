// Ease curves over an inner interval action.
#include "engine/scene/actions/action_ease.h"

#include <cmath>

#include "engine/scene/actions/copy_target.h"
#include "engine/scene/actions/create_action.h"

namespace gx {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = kPi * 2.0f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kExponentialOffset = 0.001f;
// Used by the GxEaseElasticOut::create that takes no period; it matches the default of
// GxEaseElastic::period.
constexpr float kDefaultElasticPeriod = 0.3f;

// Constructs, initialises around the action, autoreleases; null when the action is missing,
// as it is for the reverse of an action that has none.
template <typename T>
T* makeEase(GxActionInterval* action) {
    return gxCreateAction<T>([&](T* ease) { return ease->initWithAction(action); });
}

GxActionInterval* reversedInterval(GxActionInterval* action) {
    // Null when there is no action or when its reverse is not an interval action; makeEase then
    // gives null too, so an ease over an action with no reverse reverses to null.
    return action ? dynamic_cast<GxActionInterval*>(action->reverse()) : nullptr;
}

// The concrete eases copy into a fresh instance and keep no tag.
template <typename T>
T* freshCopy(GxActionInterval* inner) {
    // The zone is never used, so a copy of a derived ease is always a new object of type T,
    // returned without autorelease; initWithAction retains the copy of the inner action.
    auto* copy = new T();
    copy->initWithAction(gxAutoreleasedCopy(inner));
    return copy;
}

}  // namespace

GxActionEase::~GxActionEase() {
    // Balances the retain taken in initWithAction.
    if (innerAction) innerAction->release();
}

GxActionEase* GxActionEase::create(GxActionInterval* action) {
    return makeEase<GxActionEase>(action);
}

// On null nothing changes and false is returned. The duration comes from the inner action, and the
// new action is retained before the old one is released, so re-initialising with the same action
// keeps it alive.
bool GxActionEase::initWithAction(GxActionInterval* action) {
    if (!action) return false;
    initWithDuration(action->getDuration());
    action->retain();
    if (innerAction) innerAction->release();
    innerAction = action;
    return true;
}

GxObject* GxActionEase::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(
        this, zone, [&](GxActionEase* copy) { copy->initWithAction(gxAutoreleasedCopy(innerAction)); });
}

// The base start sets target first, so the inner action starts on the same node; innerAction must
// be set, and only a successful initWithAction sets it.
void GxActionEase::startWithTarget(GxNode* node) {
    GxActionInterval::startWithTarget(node);
    innerAction->startWithTarget(target);
}

void GxActionEase::stop() {
    innerAction->stop();
    GxActionInterval::stop();
}

void GxActionEase::update(float t) {
    // The plain ease hands t through unchanged; the subclasses replace only this mapping.
    innerAction->update(t);
}

GxFiniteTimeAction* GxActionEase::reverse() {
    return create(reversedInterval(innerAction));
}

GxActionInterval* GxActionEase::getInnerAction() {
    return innerAction;
}

GxEaseOut* GxEaseOut::create(GxActionInterval* action, float rate) {
    GxEaseOut* ease = makeEase<GxEaseOut>(action);
    if (ease) ease->rate = rate;
    return ease;
}

GxObject* GxEaseOut::copyWithZone(GxZone*) {
    GxEaseOut* copy = freshCopy<GxEaseOut>(innerAction);
    copy->rate = rate;
    return copy;
}

void GxEaseOut::update(float t) {
    // Raises t to the power 1/rate: with rate 2, t = 0.25 becomes 0.5, so the action runs fast
    // first and then slows.
    innerAction->update(powf(t, 1.0f / rate));
}

GxFiniteTimeAction* GxEaseOut::reverse() {
    // Reversing inverts the rate: rate 2 reverses to rate 0.5, which maps t to t squared.
    return create(reversedInterval(innerAction), 1.0f / rate);
}

GxEaseExponentialIn* GxEaseExponentialIn::create(GxActionInterval* action) {
    return makeEase<GxEaseExponentialIn>(action);
}

GxObject* GxEaseExponentialIn::copyWithZone(GxZone*) {
    return freshCopy<GxEaseExponentialIn>(innerAction);
}

void GxEaseExponentialIn::update(float t) {
    // t = 0 gives exactly 0; t = 0.5 gives 2^-5 - 0.001 = 0.03025, and t = 1 gives 0.999.
    innerAction->update(t == 0.0f ? 0.0f : exp2f(10.0f * (t - 1.0f)) - kExponentialOffset);
}

GxFiniteTimeAction* GxEaseExponentialIn::reverse() {
    // Each In ease reverses to its Out twin, and each Out ease to its In twin, around the reversed
    // inner action.
    return GxEaseExponentialOut::create(reversedInterval(innerAction));
}

GxEaseExponentialOut* GxEaseExponentialOut::create(GxActionInterval* action) {
    return makeEase<GxEaseExponentialOut>(action);
}

GxObject* GxEaseExponentialOut::copyWithZone(GxZone*) {
    return freshCopy<GxEaseExponentialOut>(innerAction);
}

void GxEaseExponentialOut::update(float t) {
    // t = 0.5 gives 1 - 2^-5 = 0.96875; t = 1 is pinned to exactly 1.
    innerAction->update(t == 1.0f ? 1.0f : 1.0f - exp2f(-10.0f * t));
}

GxFiniteTimeAction* GxEaseExponentialOut::reverse() {
    return GxEaseExponentialIn::create(reversedInterval(innerAction));
}

GxEaseElasticIn* GxEaseElasticIn::create(GxActionInterval* action, float period) {
    GxEaseElasticIn* ease = makeEase<GxEaseElasticIn>(action);
    if (ease) ease->period = period;
    return ease;
}

GxObject* GxEaseElasticIn::copyWithZone(GxZone*) {
    GxEaseElasticIn* copy = freshCopy<GxEaseElasticIn>(innerAction);
    copy->period = period;
    return copy;
}

void GxEaseElasticIn::update(float t) {
    float eased = t;
    // The ends pass through unchanged, so the action starts at 0 and ends at 1. With period 0.3
    // and t = 0.9: u = -0.1, 2^-1 = 0.5, and the sine of about -3.665 is 0.5, so eased is -0.25, a
    // swing below the start.
    if (t != 0.0f && t != 1.0f) {
        const float u = t - 1.0f;
        eased = -powf(2.0f, 10.0f * u) * sinf((u - period / 4.0f) * kTwoPi / period);
    }
    innerAction->update(eased);
}

GxFiniteTimeAction* GxEaseElasticIn::reverse() {
    return GxEaseElasticOut::create(reversedInterval(innerAction), period);
}

GxEaseElasticOut* GxEaseElasticOut::create(GxActionInterval* action) {
    return create(action, kDefaultElasticPeriod);
}

GxEaseElasticOut* GxEaseElasticOut::create(GxActionInterval* action, float period) {
    GxEaseElasticOut* ease = makeEase<GxEaseElasticOut>(action);
    if (ease) ease->period = period;
    return ease;
}

GxObject* GxEaseElasticOut::copyWithZone(GxZone*) {
    GxEaseElasticOut* copy = freshCopy<GxEaseElasticOut>(innerAction);
    copy->period = period;
    return copy;
}

void GxEaseElasticOut::update(float t) {
    float eased = t;
    if (t != 0.0f && t != 1.0f) {
        // With period 0.3 and t = 0.1: 2^-1 * sin(0.025 * 2pi / 0.3) = 0.5 * 0.5, and adding 1
        // gives 1.25, a swing past the end.
        eased = powf(2.0f, -10.0f * t) * sinf((t - period / 4.0f) * kTwoPi / period) + 1.0f;
    }
    innerAction->update(eased);
}

GxFiniteTimeAction* GxEaseElasticOut::reverse() {
    return GxEaseElasticIn::create(reversedInterval(innerAction), period);
}

// The arcs meet at 1/2.75, 2/2.75 and 2.5/2.75. t = 0 gives 0, and t = 1 gives 7.5625 *
// (0.125/2.75)^2 + 0.984375 = 1.
float GxEaseBounce::bounceTime(float t) {
    // The arc boundaries are compared in double precision, the arcs computed in single.
    if (t < 1.0 / 2.75) return 7.5625f * t * t;
    if (t < 2.0 / 2.75) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

GxEaseBounceIn* GxEaseBounceIn::create(GxActionInterval* action) {
    return makeEase<GxEaseBounceIn>(action);
}

GxObject* GxEaseBounceIn::copyWithZone(GxZone*) {
    return freshCopy<GxEaseBounceIn>(innerAction);
}

void GxEaseBounceIn::update(float t) {
    // Mirrors the bounce in both time and value: t = 0 gives 1 - bounceTime(1) = 0, so the bounces
    // come first and the end is smooth.
    innerAction->update(1.0f - bounceTime(1.0f - t));
}

GxFiniteTimeAction* GxEaseBounceIn::reverse() {
    return GxEaseBounceOut::create(reversedInterval(innerAction));
}

GxEaseBounceOut* GxEaseBounceOut::create(GxActionInterval* action) {
    return makeEase<GxEaseBounceOut>(action);
}

GxObject* GxEaseBounceOut::copyWithZone(GxZone*) {
    return freshCopy<GxEaseBounceOut>(innerAction);
}

void GxEaseBounceOut::update(float t) {
    innerAction->update(bounceTime(t));
}

GxFiniteTimeAction* GxEaseBounceOut::reverse() {
    return GxEaseBounceIn::create(reversedInterval(innerAction));
}

GxEaseBackIn* GxEaseBackIn::create(GxActionInterval* action) {
    return makeEase<GxEaseBackIn>(action);
}

GxObject* GxEaseBackIn::copyWithZone(GxZone*) {
    return freshCopy<GxEaseBackIn>(innerAction);
}

void GxEaseBackIn::update(float t) {
    innerAction->update(t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot));
}

GxFiniteTimeAction* GxEaseBackIn::reverse() {
    return GxEaseBackOut::create(reversedInterval(innerAction));
}

GxEaseBackOut* GxEaseBackOut::create(GxActionInterval* action) {
    return makeEase<GxEaseBackOut>(action);
}

GxObject* GxEaseBackOut::copyWithZone(GxZone*) {
    return freshCopy<GxEaseBackOut>(innerAction);
}

void GxEaseBackOut::update(float t) {
    const float u = t - 1.0f;
    // The mirror of GxEaseBackIn: t = 0.5 gives u = -0.5 and 0.25 * (-1.35079 + 1.70158) + 1,
    // about 1.088, which passes the end before settling at 1.
    innerAction->update(u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f);
}

GxFiniteTimeAction* GxEaseBackOut::reverse() {
    return GxEaseBackIn::create(reversedInterval(innerAction));
}

}  // namespace gx
