// Frame stepping of an animation on a sprite.
#include "engine/scene/actions/animate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/array.h"
#include "engine/base/log.h"
#include "engine/scene/actions/animation.h"
#include "engine/scene/actions/copy_target.h"
#include "engine/scene/actions/create_action.h"
#include "engine/scene/render/sprite.h"
#include "engine/scene/render/sprite_frame.h"

namespace gx {

namespace {

GxSprite* spriteOf(GxNode* node) {
    return node ? dynamic_cast<GxSprite*>(node) : nullptr;
}

// Whole loops done at progress t * loops. Eases may give any t, and a float outside the
// unsigned range has no defined conversion.
uint32_t loopsDone(float scaled) {
    // The negated test also sends NaN to zero loops, since every comparison with NaN is false.
    if (!(scaled > 0.0f)) return 0;
    // 2^32 is the first float past UINT32_MAX; saturating there keeps the cast below defined.
    if (scaled >= 4294967296.0f) return UINT32_MAX;
    return static_cast<uint32_t>(scaled);
}

}  // namespace

GxAnimate::GxAnimate() = default;

GxAnimate::~GxAnimate() {
    if (animation) animation->release();
    if (origFrame) origFrame->release();
}

GxAnimate* GxAnimate::create(GxAnimation* animation) {
    return gxCreateAction<GxAnimate>([&](GxAnimate* action) { return action->initWithAnimation(animation); });
}

bool GxAnimate::initWithAnimation(GxAnimation* value) {
    if (!value) {
        GxLog("GxAnimate: no animation to play");
        return false;
    }
    const float oneLoop = value->getDuration();
    // One loop's length times the loop count: 4 delay units of 0.1 s over 3 loops gives 0.4 s per
    // loop and 1.2 s in all.
    initWithDuration(oneLoop * static_cast<float>(value->getLoops()));

    nextFrame = 0;
    setAnimation(value);
    // A re-initialised action forgets the frame it kept for restoring; startWithTarget takes a
    // fresh one.
    if (origFrame) origFrame->release();
    origFrame = nullptr;
    executedLoops = 0;

    GxArray* frames = value->getFrames();
    const uint32_t count = frames ? frames->count() : 0;
    splitTimes.clear();
    splitTimes.reserve(count);

    // A loop of no length would give 0 / 0 for every split; the delay units alone (or equal
    // shares when they add up to nothing) then order the frames.
    const float totalUnits = value->getTotalDelayUnits();
    const bool timed = oneLoop > 0.0f && std::isfinite(oneLoop) && totalUnits > 0.0f;
    const float unit = timed ? oneLoop / totalUnits : 0.0f;
    float accumulated = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        auto* frame = static_cast<GxAnimationFrame*>(frames->objectAtIndex(i));
        // A null entry ends the table, as it ends the animation's delay-unit total, so splitTimes
        // may be shorter than the frame array.
        if (!frame) break;
        float split;
        if (timed) {
            // Each split is the delay units before the frame over all units: units 1, 2, 1 give
            // splits 0, 0.25 and 0.75.
            split = (accumulated * unit) / oneLoop;
        } else if (totalUnits > 0.0f) {
            split = accumulated / totalUnits;
        } else {
            // With no delay units at all, four frames start at 0, 0.25, 0.5 and 0.75.
            split = static_cast<float>(i) / static_cast<float>(count);
        }
        splitTimes.push_back(split);
        accumulated += frame->getDelayUnits();
    }
    return true;
}

void GxAnimate::setAnimation(GxAnimation* value) {
    gxRetainAssign(animation, value);
}

GxObject* GxAnimate::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(this, zone, [&](GxAnimate* copy) {
        if (animation) copy->initWithAnimation(gxAutoreleasedCopy(animation));
    });
}

void GxAnimate::startWithTarget(GxNode* node) {
    GxActionInterval::startWithTarget(node);
    GxSprite* sprite = spriteOf(node);
    if (!sprite) GxLog("GxAnimate: the target is not a sprite; no frame will be shown");

    if (origFrame) origFrame->release();
    origFrame = nullptr;
    // Only when the animation will restore it; otherwise origFrame stays null and stop leaves the
    // sprite's frame as it is.
    if (sprite && animation && animation->getRestoreOriginalFrame()) {
        origFrame = sprite->displayFrame();
        if (origFrame) origFrame->retain();
    }
    // Reset so a rerun of the same action starts again from its first frame and first loop.
    nextFrame = 0;
    executedLoops = 0;
}

void GxAnimate::stop() {
    GxSprite* sprite = spriteOf(target);
    if (sprite && origFrame && animation && animation->getRestoreOriginalFrame())
        sprite->setDisplayFrame(origFrame);
    GxActionInterval::stop();
}

void GxAnimate::update(float t) {
    if (!animation) return;
    // At t of 1 or more the loop arithmetic is skipped, so t stays 1 and the last frames are
    // reached instead of fmodf wrapping t to 0 and restarting the loop.
    if (t < 1.0f) {
        t *= static_cast<float>(animation->getLoops());
        const uint32_t loopNumber = loopsDone(t);
        // With 3 loops, t 0.5 scales to 1.5 and loopsDone gives 1, so the second loop starts and
        // nextFrame goes back to frame 0; executedLoops grows by one per update at most.
        if (executedLoops < loopNumber) {
            nextFrame = 0;
            ++executedLoops;
        }
        // Keeps only the position inside the current loop, e.g. 1.5 becomes 0.5, which is then
        // compared with the split times.
        t = fmodf(t, 1.0f);
    }

    GxSprite* sprite = spriteOf(target);
    GxArray* frames = animation->getFrames();
    if (!sprite || !frames) return;
    // Bounded by both sizes, so frames added after initialisation have no split time and are
    // skipped.
    const uint32_t count = std::min<uint32_t>(frames->count(), static_cast<uint32_t>(splitTimes.size()));
    for (uint32_t i = static_cast<uint32_t>(nextFrame); i < count; ++i) {
        // The scan stops at the first frame not yet due; nextFrame makes the next update resume
        // after the last frame shown rather than set earlier frames again.
        if (splitTimes[i] > t) break;
        auto* frame = static_cast<GxAnimationFrame*>(frames->objectAtIndex(i));
        sprite->setDisplayFrame(frame->getSpriteFrame());
        nextFrame = static_cast<int32_t>(i + 1);
    }
}

GxFiniteTimeAction* GxAnimate::reverse() {
    if (!animation) return nullptr;
    GxArray* frames = animation->getFrames();
    const uint32_t count = frames ? frames->count() : 0;
    GxArray* reversed = GxArray::createWithCapacity(count);
    for (uint32_t i = count; i-- > 0;) {
        GxObject* frame = frames->objectAtIndex(i);
        // Stops at a null entry, keeping only the frames after it, as the split table does.
        if (!frame) break;
        // Each frame is copied, so the reverse action shares no frame objects with this one.
        reversed->addObject(frame->copy()->autorelease());
    }
    GxAnimation* backwards =
        GxAnimation::create(reversed, animation->getDelayPerUnit(), animation->getLoops());
    backwards->setRestoreOriginalFrame(animation->getRestoreOriginalFrame());
    // An autoreleased action, or null should initWithAnimation refuse.
    return create(backwards);
}

}  // namespace gx
