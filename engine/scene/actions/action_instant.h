// Actions that take effect in a single step: showing and hiding a node, removing it from
// its parent, and calling back into game objects. Inside a composite they run whenever the
// composite updates them, whatever the progress.
#pragma once

#include <cstdint>

#include "engine/scene/actions/finite_time_action.h"

namespace gx {

class GxNode;

typedef void (GxObject::*SEL_CallFunc)();
typedef void (GxObject::*SEL_CallFuncN)(GxNode*);
typedef void (GxObject::*SEL_CallFuncND)(GxNode*, void*);

class GxActionInstant : public GxFiniteTimeAction {
public:
    GxActionInstant();

    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    bool isDone() override;
    // dt is ignored: one step is the whole action.
    void step(float dt) override;
    GxFiniteTimeAction* reverse() override;
};

class GxShow : public GxActionInstant {
public:
    static GxShow* create();
    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;
};

class GxHide : public GxActionInstant {
public:
    static GxHide* create();
    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;
};

class GxRemoveSelf : public GxActionInstant {
public:
    // With cleanup the node's actions and timers stop too, the running sequence included.
    static GxRemoveSelf* create(bool isNeedCleanUp);
    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;

protected:
    bool isNeedCleanUp = false;
};

class GxCallFunc : public GxActionInstant {
public:
    ~GxCallFunc() override;

    // The selector target is retained until the action is destroyed, not only until it runs.
    static GxCallFunc* create(GxObject* selectorTarget, SEL_CallFunc selector);

    GxObject* copyWithZone(GxZone* zone) override;
    void update(float t) override;
    GxFiniteTimeAction* reverse() override;

    virtual bool initWithTarget(GxObject* selectorTarget);
    virtual void execute();

    GxObject* getTargetCallback() const { return selectorTarget; }
    int getScriptHandler() const { return scriptHandler; }

protected:
    GxObject* selectorTarget = nullptr;
    // No script engine is ever installed, so this stays 0.
    int32_t scriptHandler = 0;
    SEL_CallFunc selector = nullptr;
};

class GxCallFuncN : public GxCallFunc {
public:
    static GxCallFuncN* create(GxObject* selectorTarget, SEL_CallFuncN selector);

    GxObject* copyWithZone(GxZone* zone) override;
    void execute() override;
    virtual uint32_t getClassTypeInfo();
    virtual bool initWithTarget(GxObject* selectorTarget, SEL_CallFuncN selector);
    using GxCallFunc::initWithTarget;

protected:
    SEL_CallFuncN callFuncN = nullptr;
};

class GxCallFuncND : public GxCallFunc {
public:
    static GxCallFuncND* create(GxObject* selectorTarget, SEL_CallFuncND selector, void* data);

    GxObject* copyWithZone(GxZone* zone) override;
    void execute() override;
    virtual uint32_t getClassTypeInfo();
    virtual bool initWithTarget(GxObject* selectorTarget, SEL_CallFuncND selector, void* data);
    using GxCallFunc::initWithTarget;

protected:
    void* data = nullptr;
    SEL_CallFuncND callFuncND = nullptr;
};

}  // namespace gx
