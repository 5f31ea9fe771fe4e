// Animations as data: an ordered list of sprite frames, each shown for a number of time units,
// with the length of one unit in seconds, a loop count and whether the sprite's own frame
// comes back when playback stops. GxAnimate plays one; several may share it, only reading.
#pragma once

#include <cstdint>

#include "engine/base/object.h"

namespace gx {

class GxArray;
class GxDictionary;
class GxSpriteFrame;

class GxAnimationFrame : public GxObject {
public:
    GxAnimationFrame();
    ~GxAnimationFrame() override;

    bool initWithSpriteFrame(GxSpriteFrame* spriteFrame, float delayUnits, GxDictionary* userInfo);

    virtual GxSpriteFrame* getSpriteFrame() { return spriteFrame_; }
    virtual void setSpriteFrame(GxSpriteFrame* spriteFrame);
    virtual float getDelayUnits() { return delayUnits_; }
    virtual void setDelayUnits(float units) { delayUnits_ = units; }
    virtual GxDictionary* getUserInfo() { return userInfo_; }
    virtual void setUserInfo(GxDictionary* userInfo);

    // The sprite frame and the user info are copied too.
    GxObject* copyWithZone(GxZone* zone) override;

private:
    GxSpriteFrame* spriteFrame_ = nullptr;
    float delayUnits_ = 0.0f;
    GxDictionary* userInfo_ = nullptr;
};

class GxAnimation : public GxObject {
public:
    GxAnimation();
    ~GxAnimation() override;

    // Empty: no frames, no delay per unit, one loop. Autoreleased.
    static GxAnimation* create();
    // Copies of the given frames. Autoreleased.
    static GxAnimation* create(GxArray* animationFrames, float delayPerUnit, uint32_t loops);

    bool init();
    // A null array counts as an empty one.
    bool initWithAnimationFrames(GxArray* animationFrames, float delayPerUnit, uint32_t loops);

    // Appends the frame for one time unit. The frame is held as given, not copied.
    void addSpriteFrame(GxSpriteFrame* spriteFrame);

    // Kept up to date by the initialiser and addSpriteFrame only; setFrames and changes to a
    // frame's delay units leave it as it is.
    virtual float getTotalDelayUnits() { return totalDelayUnits_; }
    virtual float getDelayPerUnit() { return delayPerUnit_; }
    virtual void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    // The length of one loop in seconds.
    virtual float getDuration() { return totalDelayUnits_ * delayPerUnit_; }
    virtual GxArray* getFrames() { return frames_; }
    virtual void setFrames(GxArray* frames);
    virtual bool getRestoreOriginalFrame() { return restoreOriginalFrame_; }
    virtual void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    virtual uint32_t getLoops() { return loops_; }
    virtual void setLoops(uint32_t loops) { loops_ = loops; }

    // A copy with frames (and their sprite frames) of its own.
    GxObject* copyWithZone(GxZone* zone) override;

private:
    float totalDelayUnits_ = 0.0f;
    float delayPerUnit_ = 0.0f;
    GxArray* frames_ = nullptr;
    bool restoreOriginalFrame_ = false;
    uint32_t loops_ = 1;
};

}  // namespace gx
