// Base of every action: a timed or instant change applied to one node. An action does
// nothing by itself; the action manager files it under its node and steps it each frame.
#pragma once

#include "engine/base/object.h"

namespace gx {

class GxNode;

class GxAction : public GxObject {
public:
    GxAction();
    ~GxAction() override;

    // Fills the zone's object when there is one, else a new GxAction; only the tag is
    // copied, never the targets.
    GxObject* copyWithZone(GxZone* zone) override;

    // Applies the progress t (0 start, 1 end).
    void update(float t) override;
    virtual bool isDone();
    virtual void startWithTarget(GxNode* node);
    virtual void stop();
    // Advances by dt seconds; the manager calls it once a frame.
    virtual void step(float dt);

    GxNode* getTarget() const { return target; }
    void setTarget(GxNode* node) { target = node; }
    GxNode* getOriginalTarget() const { return originalTarget; }
    void setOriginalTarget(GxNode* node) { originalTarget = node; }
    int getTag() const { return tag; }
    void setTag(int value) { tag = value; }

protected:
    // The node given to the last startWithTarget; the manager files the action under it.
    GxNode* originalTarget = nullptr;
    // The node being changed; null once stopped.
    GxNode* target = nullptr;
    int tag = -1;
};

}  // namespace gx
