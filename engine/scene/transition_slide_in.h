// Slide-in transitions: both scenes move together by one window height, eased out, so the
// incoming scene slides in from the top or from the bottom while the outgoing one leaves
// through the opposite edge.
#pragma once

#include "engine/scene/transition_scene.h"

namespace gx {

// The shared slide: places the incoming scene, then runs one eased move on each scene.
// The kinds below give the start place, the move and the drawing order.
class GxTransitionSlideInL : public GxTransitionScene, public GxTransitionEaseScene {
public:
    virtual void initScenes() = 0;
    // A fresh move each call: each scene runs its own.
    virtual GxActionInterval* action() = 0;

    GxActionInterval* easeActionWithAction(GxActionInterval* action) override;
    void onEnter() override;
};

// The incoming scene comes down from above; the outgoing one is drawn on top.
class GxTransitionSlideInT : public GxTransitionSlideInL {
public:
    // Null (logged) when the transition cannot be made.
    static GxTransitionSlideInT* create(float duration, GxScene* scene);

    void sceneOrder() override;
    void initScenes() override;
    GxActionInterval* action() override;
};

// The incoming scene comes up from below and is drawn on top.
class GxTransitionSlideInB : public GxTransitionSlideInL {
public:
    // Null (logged) when the transition cannot be made.
    static GxTransitionSlideInB* create(float duration, GxScene* scene);

    void sceneOrder() override;
    void initScenes() override;
    GxActionInterval* action() override;
};

}  // namespace gx
