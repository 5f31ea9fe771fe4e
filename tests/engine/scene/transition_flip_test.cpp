// Flips: which way each orientation turns the two scenes' cameras, and what the surface
// shows while the outgoing scene turns edge-on and the incoming one turns flat.
#include "engine/scene/transition_flip.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/camera.h"
#include "tests/engine/scene/transition_fixture.h"

namespace gx {
namespace {

using kxtest::Rgba;

struct Flip {
    const char* name;
    std::function<GxTransitionScene*(float, GxScene*)> create;
    // The eye component the turn moves (x for a flip about the vertical axis, y for the
    // horizontal one) and its sign a quarter of the way into each half.
    bool turnsX;
    float outSign, inSign;
};

void PrintTo(const Flip& flip, std::ostream* os) {
    *os << flip.name;
}

const Flip kFlips[] = {
    // Orientation 1 by default: the incoming scene starts at 270 degrees and turns by +90.
    {"XDefault", [](float d, GxScene* s) { return GxTransitionFlipX::create(d, s); }, true, 1, -1},
    {"X0", [](float d, GxScene* s) { return GxTransitionFlipX::create(d, s, 0); }, true, -1, 1},
    {"Y0", [](float d, GxScene* s) { return GxTransitionFlipY::create(d, s, 0); }, false, 1, -1},
    // Orientation 1 about the horizontal axis: from 90, turning by -90.
    {"Y1", [](float d, GxScene* s) { return GxTransitionFlipY::create(d, s, 1); }, false, -1, 1},
};

class FlipTest : public kxtest::TransitionTest, public ::testing::WithParamInterface<Flip> {
protected:
    static float turned(GxScene* scene, bool alongX) {
        float x = 0, y = 0, z = 0;
        scene->getCamera()->getEyeXYZ(&x, &y, &z);
        return alongX ? x : y;
    }
};

INSTANTIATE_TEST_SUITE_P(Orientations, FlipTest, ::testing::ValuesIn(kFlips),
                         [](const ::testing::TestParamInfo<Flip>& info) { return info.param.name; });

TEST_P(FlipTest, TurnsTheOutgoingSceneAwayThenTheIncomingOneBack) {
    const Flip& flip = GetParam();
    startOutgoing();
    director->replaceScene(flip.create(1.0f, incoming));

    frame(0.25);
    EXPECT_FALSE(incoming->isVisible());
    // First half: t = 0 in frame 2, 45 degrees into the turn in frame 3.
    frame(0.25);
    frame(0.25);
    EXPECT_GT(turned(outgoing, flip.turnsX) * flip.outSign, 0.0f);
    EXPECT_TRUE(outgoing->isVisible());
    EXPECT_FALSE(incoming->isVisible());
    // Second half, 45 degrees before flat.
    frame(0.25);
    frame(0.25);
    EXPECT_FALSE(outgoing->isVisible());
    EXPECT_TRUE(incoming->isVisible());
    EXPECT_GT(turned(incoming, flip.turnsX) * flip.inSign, 0.0f);
}

class FlipSurfaceTest : public kxtest::TransitionTest {};

TEST_F(FlipSurfaceTest, ATurnedSceneShowsInPerspectiveAndTheCamerasAreRestoredAtTheEnd) {
    startOutgoing();
    director->replaceScene(GxTransitionFlipX::create(1.0f, incoming));
    const Rgba black{0, 0, 0, 255};
    const Rgba red{255, 0, 0, 255};
    const Rgba blue{0, 0, 255, 255};

    // 45 degrees about the vertical axis, with the eye 64 / 1.1566 points away: the far
    // half of the red scene ends 32 * cos 45 * eye / (eye + 32 * sin 45), about 16 points,
    // left of the centre; the near half runs past the right edge. The blue one is hidden.
    for (int i = 0; i < 3; ++i) frame(0.25);
    EXPECT_EQ(gl().pixel(14, 32), black);
    EXPECT_EQ(gl().pixel(18, 32), red);
    EXPECT_EQ(gl().pixel(63, 32), red);

    // 45 degrees before flat, turning on the same way: the blue scene's far half now ends
    // about 16 points right of the centre.
    frame(0.25);
    frame(0.25);
    EXPECT_EQ(gl().pixel(0, 32), blue);
    EXPECT_EQ(gl().pixel(46, 32), blue);
    EXPECT_EQ(gl().pixel(50, 32), black);

    // Finished: flat and filling the window again.
    frame(0.25);
    for (const int x : {0, 32, 63}) EXPECT_EQ(gl().pixel(x, 32), blue) << x;
}

}  // namespace
}  // namespace gx
