// Progress action.
#include "engine/scene/actions/action_progress.h"

#include "engine/base/log.h"
#include "engine/scene/actions/copy_target.h"
#include "engine/scene/progress_timer.h"

namespace gx {

namespace {

// Null for a null node or for any node that is not a GxProgressTimer, so callers need only this
// one check.
GxProgressTimer* timerOf(GxNode* node) {
    return node ? dynamic_cast<GxProgressTimer*>(node) : nullptr;
}

}  // namespace

GxProgressTo* GxProgressTo::create(float duration, float percent) {
    auto* action = new GxProgressTo();
    action->initWithDuration(duration);
    action->to = percent;
    action->autorelease();
    return action;
}

GxObject* GxProgressTo::copyWithZone(GxZone* zone) {
    return gxCopyLevel<GxActionInterval>(this, zone, [&](GxProgressTo* copy) {
        copy->initWithDuration(duration);
        copy->to = to;
    });
}

void GxProgressTo::startWithTarget(GxNode* node) {
    GxActionInterval::startWithTarget(node);
    GxProgressTimer* timer = timerOf(node);
    if (!timer) {
        GxLog("GxProgressTo: the target is not a progress timer");
        return;
    }
    from = timer->getPercentage();
    // A full timer counts as empty, so a run to 100 started on a timer at 100 goes 0, 50, 100 at t
    // 0, 0.5, 1 instead of standing still.
    if (from == 100.0f) from = 0.0f;
}

void GxProgressTo::update(float t) {
    // Linear from the start value: from 20 to 80 at t 0.25 gives 35.
    if (GxProgressTimer* timer = timerOf(target)) timer->setPercentage(from + (to - from) * t);
}

}  // namespace gx
