// Flip transitions about the vertical and the horizontal axis, turned by orbit cameras.
#include "engine/scene/transition_flip.h"

#include "engine/scene/actions/action_instant.h"
#include "engine/scene/actions/action_interval.h"
#include "engine/scene/actions/create_action.h"
#include "engine/scene/actions/orbit_camera.h"

namespace gx {

namespace {

template <typename T>
T* createFlip(float duration, GxScene* scene, int orientation) {
    return gxCreateAction<T>(
        [&](T* t) { return t->GxTransitionSceneOriented::initWithDuration(duration, scene, orientation); });
}

// The outgoing scene turns by deltaZ during the first half and is hidden; the incoming one
// waits hidden, shows at inAngleZ edge-on and turns by deltaZ to flat, then ends the
// transition.
void runFlip(GxTransitionScene* transition, float inAngleZ, float deltaZ, float angleX) {
    const float half = transition->getDuration() * 0.5f;
    GxScene* in = transition->getInScene();
    GxScene* out = transition->getOutScene();
    in->setVisible(false);

    transition->runAnimation(
        in,
        GxSequence::create(
            GxDelayTime::create(half), GxShow::create(),
            GxOrbitCamera::create(half, 1.0f, 0.0f, inAngleZ, deltaZ, angleX, 0.0f),
            GxCallFunc::create(transition, static_cast<SEL_CallFunc>(&GxTransitionScene::finish)), nullptr));
    transition->runAnimation(
        out, GxSequence::create(GxOrbitCamera::create(half, 1.0f, 0.0f, 0.0f, deltaZ, angleX, 0.0f),
                                GxHide::create(), GxDelayTime::create(half), nullptr));
}

}  // namespace

GxTransitionFlipX* GxTransitionFlipX::create(float duration, GxScene* scene, int orientation) {
    return createFlip<GxTransitionFlipX>(duration, scene, orientation);
}

GxTransitionFlipX* GxTransitionFlipX::create(float duration, GxScene* scene) {
    return create(duration, scene, 1);
}

void GxTransitionFlipX::onEnter() {
    GxTransitionSceneOriented::onEnter();
    if (orientation == 1)
        runFlip(this, 270.0f, 90.0f, 0.0f);
    else
        runFlip(this, 90.0f, -90.0f, 0.0f);
}

GxTransitionFlipY* GxTransitionFlipY::create(float duration, GxScene* scene, int orientation) {
    return createFlip<GxTransitionFlipY>(duration, scene, orientation);
}

void GxTransitionFlipY::onEnter() {
    GxTransitionSceneOriented::onEnter();
    if (orientation == 0)
        runFlip(this, 270.0f, 90.0f, 90.0f);
    else
        runFlip(this, 90.0f, -90.0f, 90.0f);
}

}  // namespace gx
