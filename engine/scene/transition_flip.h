// Flip transitions: during the first half the outgoing scene turns edge-on through its
// camera and vanishes, during the second half the incoming scene turns from edge-on to flat.
// GxTransitionFlipX turns about the vertical axis, GxTransitionFlipY about the horizontal one.
#pragma once

#include "engine/scene/transition_scene.h"

namespace gx {

class GxTransitionFlipX : public GxTransitionSceneOriented {
public:
    // Orientation 1 turns the incoming scene from 270 to 360 degrees, any other from 90 to
    // 0. Null (logged) when the transition cannot be made.
    static GxTransitionFlipX* create(float duration, GxScene* scene, int orientation);
    // Orientation 1.
    static GxTransitionFlipX* create(float duration, GxScene* scene);

    void onEnter() override;
};

class GxTransitionFlipY : public GxTransitionSceneOriented {
public:
    // Orientation 0 turns the incoming scene from 270 to 360 degrees, any other from 90 to
    // 0. Null (logged) when the transition cannot be made.
    static GxTransitionFlipY* create(float duration, GxScene* scene, int orientation);

    void onEnter() override;
};

}  // namespace gx
