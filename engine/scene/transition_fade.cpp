// Fade transition through one colour.
#include "engine/scene/transition_fade.h"

#include "engine/scene/actions/action_instant.h"
#include "engine/scene/actions/action_interval.h"
#include "engine/scene/actions/action_motion.h"
#include "engine/scene/actions/create_action.h"
#include "engine/scene/layer_color.h"

namespace gx {

// Calls GxTransitionFade's own initWithDuration, qualified, so a subclass override is not reached
// from here.
GxTransitionFade* GxTransitionFade::create(float duration, GxScene* scene, const gxColor3B& color) {
    return gxCreateAction<GxTransitionFade>(
        [&](GxTransitionFade* t) { return t->GxTransitionFade::initWithDuration(duration, scene, color); });
}

GxTransitionFade* GxTransitionFade::create(float duration, GxScene* scene) {
    // Passes black, so both black overloads end in the three-argument initWithDuration.
    return create(duration, scene, gxColor3B{0, 0, 0});
}

bool GxTransitionFade::initWithDuration(float duration, GxScene* scene) {
    return initWithDuration(duration, scene, gxColor3B{0, 0, 0});
}

bool GxTransitionFade::initWithDuration(float seconds, GxScene* scene, const gxColor3B& fadeColor) {
    if (!GxTransitionScene::initWithDuration(seconds, scene)) return false;
    color = gxColor4B{fadeColor.r, fadeColor.g, fadeColor.b, 0};
    return true;
}

void GxTransitionFade::onEnter() {
    GxTransitionScene::onEnter();

    GxLayerColor* layer = GxLayerColor::create(color);
    // The incoming scene stays hidden until the midpoint, when hideOutShowIn swaps the two scenes
    // while the layer is opaque.
    inScene->setVisible(false);
    if (!layer) {
        // Without its cover the fade still has to end, or the incoming scene stays hidden.
        hideOutShowIn();
        finish();
        return;
    }
    // Above both scenes, which the transition draws in its own draw before its children.
    addChild(layer, 2, kGxSceneFadeTag);
    // Each half takes half the duration: for 1.0 seconds, 0.5 to fade in and 0.5 to fade out,
    // after which finish schedules the hand-over.
    const float half = duration * 0.5f;
    // runAnimation retains the sequence, so stopAnimation can remove and release it if the
    // transition is cut short.
    runAnimation(
        layer, GxSequence::create(
                   GxFadeIn::create(half),
                   GxCallFunc::create(this, static_cast<SEL_CallFunc>(&GxTransitionScene::hideOutShowIn)),
                   GxFadeOut::create(half),
                   GxCallFunc::create(this, static_cast<SEL_CallFunc>(&GxTransitionScene::finish)), nullptr));
}

void GxTransitionFade::onExit() {
    GxTransitionScene::onExit();
    // The layer is removed without cleanup; the transition's own cleanup stops the animation
    // through stopAnimation.
    removeChildByTag(kGxSceneFadeTag, false);
}

}  // namespace gx
