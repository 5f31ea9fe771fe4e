// The interval action that plays a GxAnimation on a sprite: it shows each frame once the
// action's progress reaches the fraction of a loop at which that frame starts, plays the
// animation's loops within its duration, and can put the sprite's own frame back at the end.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/actions/action_interval.h"

namespace gx {

class GxAnimation;
class GxSpriteFrame;

class GxAnimate : public GxActionInterval {
public:
    GxAnimate();
    ~GxAnimate() override;

    // Null for a null animation.
    static GxAnimate* create(GxAnimation* animation);
    // Lasts the animation's duration times its loops. An animation without length (no delay
    // per unit, or frames of no delay units) starts its frames at their share of the delay
    // units, or at equal shares when there are none, so it still runs from its first frame to
    // its last: the first on the first tick, the rest on the next.
    bool initWithAnimation(GxAnimation* animation);

    virtual GxAnimation* getAnimation() { return animation; }
    virtual void setAnimation(GxAnimation* value);

    // The copy plays a copy of the animation.
    GxObject* copyWithZone(GxZone* zone) override;
    // Remembers the sprite's displayed frame when the animation restores it.
    void startWithTarget(GxNode* node) override;
    void stop() override;
    // Shows every frame whose start has come, in order, at most one loop change per update.
    // Frames added to the animation after initialisation are never shown. A target that is
    // not a sprite is left alone.
    void update(float t) override;
    // The frames in reverse order, the same delay per unit, loops and restore flag.
    GxFiniteTimeAction* reverse() override;

    // The fraction of one loop at which each frame starts.
    const std::vector<float>& getSplitTimes() const { return splitTimes; }

protected:
    GxAnimation* animation = nullptr;
    std::vector<float> splitTimes;
    int32_t nextFrame = 0;
    GxSpriteFrame* origFrame = nullptr;
    uint32_t executedLoops = 0;
};

}  // namespace gx
