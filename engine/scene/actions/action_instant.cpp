// Instant actions: show, hide, remove-self and the callback family.
#include "engine/scene/actions/action_instant.h"

#include <typeinfo>

#include "engine/scene/actions/copy_target.h"
#include "engine/scene/actions/create_action.h"
#include "engine/scene/node.h"

namespace gx {

namespace {

// Autoreleases and returns the new action; used for actions whose setup cannot fail, so they need
// no init step.
template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Shared by the node-taking callbacks: a hash of the callback base's type name, one per run.
uint32_t callFuncTypeInfo() {
    // Computed once, on the first call. GxCallFuncN and GxCallFuncND both return it, so they
    // report the same id, taken from the type name of GxCallFunc rather than their own.
    static const uint32_t id = gxTypeNameHash(typeid(GxCallFunc).name());
    return id;
}

}  // namespace

GxActionInstant::GxActionInstant() {
    // Zero length: GxSequence gives an instant member no share of its time, and GxRepeat handles
    // an instant inner action separately.
    duration = 0.0f;
}

GxObject* GxActionInstant::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxFiniteTimeAction>(this, zone);
}

void GxActionInstant::update(float) {}

bool GxActionInstant::isDone() {
    return true;
}

void GxActionInstant::step(float) {
    // Each step applies the whole action, and isDone is always true.
    update(1.0f);
}

GxFiniteTimeAction* GxActionInstant::reverse() {
    // An instant action with no opposite reverses to an autoreleased copy of itself.
    return static_cast<GxFiniteTimeAction*>(copy()->autorelease());
}

GxShow* GxShow::create() {
    return autoreleased(new GxShow());
}

GxObject* GxShow::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInstant>(this, zone);
}

void GxShow::update(float) {
    // Does nothing before startWithTarget or after stop, when target is null.
    if (target) target->setVisible(true);
}

GxFiniteTimeAction* GxShow::reverse() {
    return GxHide::create();
}

GxHide* GxHide::create() {
    return autoreleased(new GxHide());
}

GxObject* GxHide::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInstant>(this, zone);
}

void GxHide::update(float) {
    if (target) target->setVisible(false);
}

GxFiniteTimeAction* GxHide::reverse() {
    return GxShow::create();
}

GxRemoveSelf* GxRemoveSelf::create(bool isNeedCleanUp) {
    auto* action = new GxRemoveSelf();
    action->isNeedCleanUp = isNeedCleanUp;
    return autoreleased(action);
}

GxObject* GxRemoveSelf::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInstant>(this, zone,
                                        [&](GxRemoveSelf* copy) { copy->isNeedCleanUp = isNeedCleanUp; });
}

void GxRemoveSelf::update(float) {
    if (target) target->removeFromParentAndCleanup(isNeedCleanUp);
}

GxFiniteTimeAction* GxRemoveSelf::reverse() {
    // Reverses to another removal with the same flag, not to adding the node back.
    return create(isNeedCleanUp);
}

GxCallFunc::~GxCallFunc() {
    // Balances the retain of the selector target taken through initWithTarget.
    if (selectorTarget) selectorTarget->release();
}

GxCallFunc* GxCallFunc::create(GxObject* selectorTarget, SEL_CallFunc selector) {
    return gxCreateAction<GxCallFunc>([&](GxCallFunc* action) {
        if (!action->initWithTarget(selectorTarget)) return false;
        action->selector = selector;
        return true;
    });
}

bool GxCallFunc::initWithTarget(GxObject* newTarget) {
    gxRetainAssign(selectorTarget, newTarget);
    return true;
}

GxObject* GxCallFunc::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInstant>(this, zone, [&](GxCallFunc* copy) {
        // The qualified call binds only the selector target and skips any subclass's
        // initWithTarget, whatever type the copy has.
        copy->GxCallFunc::initWithTarget(selectorTarget);
        copy->selector = selector;
        copy->scriptHandler = scriptHandler;
    });
}

void GxCallFunc::update(float) {
    execute();
}

GxFiniteTimeAction* GxCallFunc::reverse() {
    return static_cast<GxFiniteTimeAction*>(copy()->autorelease());
}

void GxCallFunc::execute() {
    // Without a target object or a selector, the call is skipped without notice.
    if (!selectorTarget || !selector) return;
    const SEL_CallFunc method = selector;
    (selectorTarget->*method)();
}

GxCallFuncN* GxCallFuncN::create(GxObject* selectorTarget, SEL_CallFuncN selector) {
    return gxCreateAction<GxCallFuncN>(
        [&](GxCallFuncN* action) { return action->initWithTarget(selectorTarget, selector); });
}

bool GxCallFuncN::initWithTarget(GxObject* newTarget, SEL_CallFuncN method) {
    GxCallFunc::initWithTarget(newTarget);
    // The plain selector stays null here; execute is overridden to call callFuncN instead.
    callFuncN = method;
    return true;
}

GxObject* GxCallFuncN::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxCallFunc>(
        this, zone, [&](GxCallFuncN* copy) { copy->initWithTarget(selectorTarget, callFuncN); });
}

void GxCallFuncN::execute() {
    // The node passed to the callback is this action's target, which is null after stop.
    if (!selectorTarget || !callFuncN) return;
    const SEL_CallFuncN method = callFuncN;
    GxObject* const object = selectorTarget;
    GxNode* const node = target;
    (object->*method)(node);
}

uint32_t GxCallFuncN::getClassTypeInfo() {
    return callFuncTypeInfo();
}

GxCallFuncND* GxCallFuncND::create(GxObject* selectorTarget, SEL_CallFuncND selector, void* data) {
    return gxCreateAction<GxCallFuncND>(
        [&](GxCallFuncND* action) { return action->initWithTarget(selectorTarget, selector, data); });
}

bool GxCallFuncND::initWithTarget(GxObject* newTarget, SEL_CallFuncND method, void* userData) {
    GxCallFunc::initWithTarget(newTarget);
    // The action neither owns nor frees the data pointer, and each copy shares it.
    data = userData;
    callFuncND = method;
    return true;
}

GxObject* GxCallFuncND::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxCallFunc>(
        this, zone, [&](GxCallFuncND* copy) { copy->initWithTarget(selectorTarget, callFuncND, data); });
}

void GxCallFuncND::execute() {
    if (!selectorTarget || !callFuncND) return;
    const SEL_CallFuncND method = callFuncND;
    GxNode* const node = target;
    void* const userData = data;
    GxObject* const object = selectorTarget;
    (object->*method)(node, userData);
}

uint32_t GxCallFuncND::getClassTypeInfo() {
    return callFuncTypeInfo();
}

}  // namespace gx
