// Animation frames and animations.
#include "engine/scene/actions/animation.h"

#include "engine/base/array.h"
#include "engine/base/dictionary.h"
#include "engine/scene/actions/copy_target.h"
#include "engine/scene/render/sprite_frame.h"

namespace gx {

// --- GxAnimationFrame

GxAnimationFrame::GxAnimationFrame() = default;

GxAnimationFrame::~GxAnimationFrame() {
    if (spriteFrame_) spriteFrame_->release();
    if (userInfo_) userInfo_->release();
}

bool GxAnimationFrame::initWithSpriteFrame(GxSpriteFrame* spriteFrame, float delayUnits,
                                           GxDictionary* userInfo) {
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

void GxAnimationFrame::setSpriteFrame(GxSpriteFrame* spriteFrame) {
    gxRetainAssign(spriteFrame_, spriteFrame);
}

void GxAnimationFrame::setUserInfo(GxDictionary* userInfo) {
    gxRetainAssign(userInfo_, userInfo);
}

GxObject* GxAnimationFrame::copyWithZone(GxZone* /*zone*/) {
    auto* copy = new GxAnimationFrame();
    // The inner copies are autoreleased and the setters called by initWithSpriteFrame keep them;
    // the new frame itself comes back with the reference from new, not autoreleased.
    copy->initWithSpriteFrame(gxAutoreleasedCopy(spriteFrame_), delayUnits_, gxAutoreleasedCopy(userInfo_));
    return copy;
}

// --- GxAnimation

GxAnimation::GxAnimation() = default;

GxAnimation::~GxAnimation() {
    if (frames_) frames_->release();
}

GxAnimation* GxAnimation::create() {
    auto* animation = new GxAnimation();
    animation->init();
    animation->autorelease();
    return animation;
}

GxAnimation* GxAnimation::create(GxArray* animationFrames, float delayPerUnit, uint32_t loops) {
    auto* animation = new GxAnimation();
    animation->initWithAnimationFrames(animationFrames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

bool GxAnimation::init() {
    // An empty, zero-length animation with one loop; GxAnimate can still run it but shows no
    // frame.
    return initWithAnimationFrames(nullptr, 0.0f, 1);
}

bool GxAnimation::initWithAnimationFrames(GxArray* animationFrames, float delayPerUnit, uint32_t loops) {
    delayPerUnit_ = delayPerUnit;
    loops_ = loops;
    // A null input becomes an empty array, so frames_ is never null right after initialisation.
    setFrames(animationFrames ? GxArray::createWithArray(animationFrames) : GxArray::create());

    totalDelayUnits_ = 0.0f;
    gxArray* data = frames_->data;
    // The sum stops at the first null entry; frames of 1, 2 and 1 units give a total of 4.
    for (uint32_t i = 0; i < data->num && data->arr[i]; ++i) {
        totalDelayUnits_ += static_cast<GxAnimationFrame*>(data->arr[i])->getDelayUnits();
    }
    return true;
}

void GxAnimation::addSpriteFrame(GxSpriteFrame* spriteFrame) {
    auto* frame = new GxAnimationFrame();
    frame->initWithSpriteFrame(spriteFrame, 1.0f, nullptr);
    // setFrames may have taken the array away.
    if (!frames_) setFrames(GxArray::create());
    frames_->addObject(frame);
    // Drops the reference from new; the frame then lives on through the array.
    frame->release();
    // Matches the 1.0 delay units given above, keeping getDuration in step with the frames.
    totalDelayUnits_ += 1.0f;
}

void GxAnimation::setFrames(GxArray* frames) {
    gxRetainAssign(frames_, frames);
}

GxObject* GxAnimation::copyWithZone(GxZone* /*zone*/) {
    auto* copy = new GxAnimation();
    copy->initWithAnimationFrames(frames_, delayPerUnit_, loops_);
    // The restore flag is not an initialiser argument, so it is set separately; delay per unit and
    // loops come through the initialiser.
    copy->setRestoreOriginalFrame(restoreOriginalFrame_);
    return copy;
}

}  // namespace gx
