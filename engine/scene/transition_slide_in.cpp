// Slide-in transitions from the top and from the bottom.
#include "engine/scene/transition_slide_in.h"

#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/action_instant.h"
#include "engine/scene/actions/action_interval.h"
#include "engine/scene/actions/action_motion.h"
#include "engine/scene/actions/create_action.h"
#include "engine/scene/director.h"

namespace gx {

namespace {

// The scenes overlap by half a point so that no seam shows between them while they move.
float slideDistance() {
    return GxDirector::sharedDirector()->getWinSize().height - 0.5f;
}

template <typename T>
T* createSlide(float duration, GxScene* scene) {
    // The qualified call runs the base initialisation directly, bypassing virtual dispatch, so the
    // stored duration and scenes come from GxTransitionScene alone.
    return gxCreateAction<T>([&](T* t) { return t->GxTransitionScene::initWithDuration(duration, scene); });
}

}  // namespace

GxActionInterval* GxTransitionSlideInL::easeActionWithAction(GxActionInterval* move) {
    return GxEaseOut::create(move, 2.0f);
}

void GxTransitionSlideInL::onEnter() {
    GxTransitionScene::onEnter();
    // The incoming scene is placed only after the base onEnter, and before any move starts, so the
    // first drawn frame already shows it off-screen.
    initScenes();

    GxActionInterval* in = easeActionWithAction(action());
    GxActionInterval* out = easeActionWithAction(action());
    runAnimation(inScene, in);
    // Only the outgoing scene's sequence calls finish; both moves share one duration and distance,
    // so the scenes stay one slide apart and stop together.
    runAnimation(
        outScene,
        GxSequence::create(
            out, GxCallFunc::create(this, static_cast<SEL_CallFunc>(&GxTransitionScene::finish)), nullptr));
}

GxTransitionSlideInT* GxTransitionSlideInT::create(float duration, GxScene* scene) {
    return createSlide<GxTransitionSlideInT>(duration, scene);
}

void GxTransitionSlideInT::sceneOrder() {
    isInSceneOnTop = false;
}

void GxTransitionSlideInT::initScenes() {
    // With a 768-point window the incoming scene starts at y = 767.5 and the move of -767.5 brings
    // it to 0, while the outgoing scene ends at -767.5.
    inScene->setPosition(0.0f, slideDistance());
}

GxActionInterval* GxTransitionSlideInT::action() {
    return GxMoveBy::create(duration, GxPoint(0.0f, -slideDistance()));
}

GxTransitionSlideInB* GxTransitionSlideInB::create(float duration, GxScene* scene) {
    return createSlide<GxTransitionSlideInB>(duration, scene);
}

void GxTransitionSlideInB::sceneOrder() {
    isInSceneOnTop = true;
}

void GxTransitionSlideInB::initScenes() {
    inScene->setPosition(0.0f, -slideDistance());
}

GxActionInterval* GxTransitionSlideInB::action() {
    return GxMoveBy::create(duration, GxPoint(0.0f, slideDistance()));
}

}  // namespace gx
