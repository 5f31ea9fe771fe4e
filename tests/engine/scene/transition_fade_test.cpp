// The fade on the offscreen surface: its colour layer over the outgoing scene, opaque while
// the scenes swap behind it, then over the incoming scene, and gone once the fade is over.
#include "engine/scene/transition_fade.h"

#include <gtest/gtest.h>

#include "tests/engine/scene/transition_fixture.h"

namespace gx {
namespace {

using kxtest::nearColor;
using kxtest::Rgba;

class FadeTest : public kxtest::TransitionTest {};

TEST_F(FadeTest, CoversTheOutgoingSceneSwapsAndUncoversTheIncomingOne) {
    startOutgoing();
    GxTransitionFade* fade = GxTransitionFade::create(1.0f, incoming, gxColor3B{0, 255, 0});
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getColor(), (gxColor4B{0, 255, 0, 0}));
    fade->retain();
    director->replaceScene(fade);

    frame(0.25);
    GxNode* layer = fade->getChildByTag(kGxSceneFadeTag);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getZOrder(), 2);
    // Transparent until the first step.
    EXPECT_EQ(gl().pixel(32, 32), (Rgba{255, 0, 0, 255}));

    struct Probe {
        const char* when;
        Rgba expected;
    };
    // A quarter of the way the layer is at opacity 127 over red, half-way opaque with the
    // scenes swapped behind it, three quarters at 127 over blue. Alpha blends with the same
    // factors, so the half-covered pixels keep 0.5 * 0.5 + 0.5 of it.
    const Probe probes[] = {
        {"t = 0", {255, 0, 0, 255}},      {"t = 0.25", {128, 127, 0, 191}}, {"t = 0.5", {0, 255, 0, 255}},
        {"t = 0.75", {0, 127, 128, 191}}, {"t = 1", {0, 0, 255, 255}},
    };
    for (const Probe& probe : probes) {
        frame(0.25);
        for (const int x : {1, 32, 62})
            EXPECT_TRUE(nearColor(gl().pixel(x, 32), probe.expected))
                << probe.when << ": " << gl().pixel(x, 32);
    }

    // The hand-over removes the layer from the fade.
    frame(0.25);
    EXPECT_EQ(director->getRunningScene(), incoming);
    EXPECT_EQ(fade->getChildByTag(kGxSceneFadeTag), nullptr);
    EXPECT_EQ(gl().pixel(32, 32), (Rgba{0, 0, 255, 255}));
    fade->release();
}

TEST_F(FadeTest, FadesThroughBlackByDefault) {
    startOutgoing();
    GxTransitionFade* fade = GxTransitionFade::create(1.0f, incoming);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getColor(), (gxColor4B{0, 0, 0, 0}));
    director->replaceScene(fade);
    for (int i = 0; i < 4; ++i) frame(0.25);
    EXPECT_EQ(gl().pixel(32, 32), (Rgba{0, 0, 0, 255}));
}

}  // namespace
}  // namespace gx
