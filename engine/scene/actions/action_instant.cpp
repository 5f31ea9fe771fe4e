// Instant actions: show, hide, remove-self and the callback family.
#include "engine/scene/actions/action_instant.h"

#include <cctype>
#include <typeinfo>

#include "engine/scene/actions/copy_target.h"
#include "engine/scene/node.h"

namespace gx {

namespace {

template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Shared by the node-taking callbacks: a hash of the callback base's type name, one per run.
uint32_t callFuncTypeInfo() {
    static const uint32_t id = [] {
        uint32_t hash = 0;
        for (const char* c = typeid(GxCallFunc).name(); *c; ++c)
            hash = (hash * 16777619u) ^ static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(*c)));
        return hash;
    }();
    return id;
}

}  // namespace

GxActionInstant::GxActionInstant() {
    duration = 0.0f;
}

GxObject* GxActionInstant::copyWithZone(GxZone* zone) {
    GxZone* ownZone = nullptr;
    GxActionInstant* copy = gxCopyTarget<GxActionInstant>(zone, ownZone);
    GxFiniteTimeAction::copyWithZone(zone);
    delete ownZone;
    return copy;
}

void GxActionInstant::update(float) {}

bool GxActionInstant::isDone() {
    return true;
}

void GxActionInstant::step(float) {
    update(1.0f);
}

GxFiniteTimeAction* GxActionInstant::reverse() {
    return static_cast<GxFiniteTimeAction*>(copy()->autorelease());
}

GxShow* GxShow::create() {
    return autoreleased(new GxShow());
}

GxObject* GxShow::copyWithZone(GxZone* zone) {
    GxZone* ownZone = nullptr;
    GxShow* copy = gxCopyTarget<GxShow>(zone, ownZone);
    GxActionInstant::copyWithZone(zone);
    delete ownZone;
    return copy;
}

void GxShow::update(float) {
    if (target) target->setVisible(true);
}

GxFiniteTimeAction* GxShow::reverse() {
    return GxHide::create();
}

GxHide* GxHide::create() {
    return autoreleased(new GxHide());
}

GxObject* GxHide::copyWithZone(GxZone* zone) {
    GxZone* ownZone = nullptr;
    GxHide* copy = gxCopyTarget<GxHide>(zone, ownZone);
    GxActionInstant::copyWithZone(zone);
    delete ownZone;
    return copy;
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
    GxZone* ownZone = nullptr;
    GxRemoveSelf* copy = gxCopyTarget<GxRemoveSelf>(zone, ownZone);
    GxActionInstant::copyWithZone(zone);
    copy->isNeedCleanUp = isNeedCleanUp;
    delete ownZone;
    return copy;
}

void GxRemoveSelf::update(float) {
    if (target) target->removeFromParentAndCleanup(isNeedCleanUp);
}

GxFiniteTimeAction* GxRemoveSelf::reverse() {
    return create(isNeedCleanUp);
}

GxCallFunc::~GxCallFunc() {
    if (selectorTarget) selectorTarget->release();
}

GxCallFunc* GxCallFunc::create(GxObject* selectorTarget, SEL_CallFunc selector) {
    auto* action = new GxCallFunc();
    if (!action->initWithTarget(selectorTarget)) {
        action->release();
        return nullptr;
    }
    action->selector = selector;
    return autoreleased(action);
}

bool GxCallFunc::initWithTarget(GxObject* newTarget) {
    if (newTarget) newTarget->retain();
    if (selectorTarget) selectorTarget->release();
    selectorTarget = newTarget;
    return true;
}

GxObject* GxCallFunc::copyWithZone(GxZone* zone) {
    GxZone* ownZone = nullptr;
    GxCallFunc* copy = gxCopyTarget<GxCallFunc>(zone, ownZone);
    GxActionInstant::copyWithZone(zone);
    copy->GxCallFunc::initWithTarget(selectorTarget);
    copy->selector = selector;
    copy->scriptHandler = scriptHandler;
    delete ownZone;
    return copy;
}

void GxCallFunc::update(float) {
    execute();
}

GxFiniteTimeAction* GxCallFunc::reverse() {
    return static_cast<GxFiniteTimeAction*>(copy()->autorelease());
}

void GxCallFunc::execute() {
    if (!selectorTarget || !selector) return;
    const SEL_CallFunc method = selector;
    (selectorTarget->*method)();
}

GxCallFuncN* GxCallFuncN::create(GxObject* selectorTarget, SEL_CallFuncN selector) {
    auto* action = new GxCallFuncN();
    if (!action->initWithTarget(selectorTarget, selector)) {
        action->release();
        return nullptr;
    }
    return autoreleased(action);
}

bool GxCallFuncN::initWithTarget(GxObject* newTarget, SEL_CallFuncN method) {
    GxCallFunc::initWithTarget(newTarget);
    callFuncN = method;
    return true;
}

GxObject* GxCallFuncN::copyWithZone(GxZone* zone) {
    GxZone* ownZone = nullptr;
    GxCallFuncN* copy = gxCopyTarget<GxCallFuncN>(zone, ownZone);
    GxCallFunc::copyWithZone(zone);
    copy->initWithTarget(selectorTarget, callFuncN);
    delete ownZone;
    return copy;
}

void GxCallFuncN::execute() {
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
    auto* action = new GxCallFuncND();
    if (!action->initWithTarget(selectorTarget, selector, data)) {
        action->release();
        return nullptr;
    }
    return autoreleased(action);
}

bool GxCallFuncND::initWithTarget(GxObject* newTarget, SEL_CallFuncND method, void* userData) {
    GxCallFunc::initWithTarget(newTarget);
    data = userData;
    callFuncND = method;
    return true;
}

GxObject* GxCallFuncND::copyWithZone(GxZone* zone) {
    GxZone* ownZone = nullptr;
    GxCallFuncND* copy = gxCopyTarget<GxCallFuncND>(zone, ownZone);
    GxCallFunc::copyWithZone(zone);
    copy->initWithTarget(selectorTarget, callFuncND, data);
    delete ownZone;
    return copy;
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
