// Fade transition: a window-sized colour layer above both scenes turns opaque over the
// outgoing scene, the scenes swap behind it, and it turns transparent over the incoming one.
#pragma once

#include "engine/scene/transition_scene.h"
#include "engine/scene/types.h"

namespace gx {

// The tag of the fade's colour layer among the transition's children.
constexpr int kGxSceneFadeTag = static_cast<int>(0xFADEFADEu);

class GxTransitionFade : public GxTransitionScene {
public:
    // Null (logged) when the transition cannot be made.
    static GxTransitionFade* create(float duration, GxScene* scene, const gxColor3B& color);
    // Through black.
    static GxTransitionFade* create(float duration, GxScene* scene);

    // Through black.
    bool initWithDuration(float duration, GxScene* scene) override;
    // The colour is stored only when the base initialisation succeeded.
    virtual bool initWithDuration(float duration, GxScene* scene, const gxColor3B& color);

    void onEnter() override;
    void onExit() override;

    // Alpha is always 0: the layer starts transparent.
    const gxColor4B& getColor() const { return color; }

protected:
    gxColor4B color{0, 0, 0, 0};
};

}  // namespace gx
