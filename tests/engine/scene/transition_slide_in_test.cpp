// Slide-ins on the offscreen surface: where the eased move has put both scenes half-way
// through, and that the end puts them exactly in place.
#include "engine/scene/transition_slide_in.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/engine/scene/transition_fixture.h"

namespace gx {
namespace {

using kxtest::Rgba;

const Rgba kRedPixel{255, 0, 0, 255};
const Rgba kBluePixel{0, 0, 255, 255};

struct Slide {
    const char* name;
    std::function<GxTransitionScene*(float, GxScene*)> create;
    // Where the incoming scene starts and the direction both move in.
    float inStartY;
    // Rows of the 64-point window and the scene that shows there half-way.
    int rowA, rowB;
};

void PrintTo(const Slide& slide, std::ostream* os) {
    *os << slide.name;
}

const Slide kSlides[] = {
    // The incoming scene comes down from above, the outgoing one leaves at the bottom.
    {"Top", [](float d, GxScene* s) { return GxTransitionSlideInT::create(d, s); }, 63.5f, 5, 40},
    // The incoming scene comes up from below, the outgoing one leaves at the top.
    {"Bottom", [](float d, GxScene* s) { return GxTransitionSlideInB::create(d, s); }, -63.5f, 55, 20},
};

class SlideInTest : public kxtest::TransitionTest, public ::testing::WithParamInterface<Slide> {};

INSTANTIATE_TEST_SUITE_P(Edges, SlideInTest, ::testing::ValuesIn(kSlides),
                         [](const ::testing::TestParamInfo<Slide>& info) { return info.param.name; });

TEST_P(SlideInTest, BothScenesMoveByTheWindowHeightLessTheSeam) {
    const Slide& slide = GetParam();
    startOutgoing();
    director->replaceScene(slide.create(1.0f, incoming));

    frame(0.25);
    EXPECT_EQ(incoming->getPositionY(), slide.inStartY);
    EXPECT_EQ(outgoing->getPositionY(), 0.0f);
    // The move starts at t = 0 in the next frame and is half-way two frames later, where
    // easing out at rate 2 has covered sqrt(0.5) of the way.
    frame(0.25);
    frame(0.25);
    frame(0.25);
    const float covered = -slide.inStartY * std::sqrt(0.5f);
    EXPECT_NEAR(incoming->getPositionY(), slide.inStartY + covered, 1e-3f);
    EXPECT_NEAR(outgoing->getPositionY(), covered, 1e-3f);
    EXPECT_EQ(incoming->getPositionX(), 0.0f);
    EXPECT_EQ(gl().pixel(32, slide.rowA), kRedPixel);
    EXPECT_EQ(gl().pixel(32, slide.rowB), kBluePixel);

    // The end of the move, then finish: both exactly at the origin, the outgoing hidden.
    frame(0.25);
    frame(0.25);
    EXPECT_EQ(incoming->getPositionY(), 0.0f);
    EXPECT_EQ(outgoing->getPositionY(), 0.0f);
    EXPECT_FALSE(outgoing->isVisible());
}

}  // namespace
}  // namespace gx
