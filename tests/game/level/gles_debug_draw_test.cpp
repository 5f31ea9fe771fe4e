// The debug renderer draws real pixels: a solid polygon fills at half the colour under its
// full-colour outline, with world units scaled by its ratio.
#include "game/level/gles_debug_draw.h"

#include <gtest/gtest.h>

#include "tests/engine/scene/render/pixel_gl_fixture.h"

namespace {

class GLESDebugDrawTest : public kxtest::PixelGlTest {};

TEST_F(GLESDebugDrawTest, SolidPolygonFillsAtHalfColourAndScalesByTheRatio) {
    GLESDebugDraw draw(8.0f);  // 8 pixels per world unit
    const rbVec2 box[4] = {rbVec2(1, 1), rbVec2(6, 1), rbVec2(6, 6), rbVec2(1, 6)};
    draw.DrawSolidPolygon(box, 4, rbColor(1, 0, 0));
    const kxtest::Rgba inside = gl().pixel(28, 28);
    EXPECT_TRUE(kxtest::nearColor(inside, kxtest::Rgba{128, 0, 0, 128}, 3) ||
                kxtest::nearColor(inside, kxtest::Rgba{64, 0, 0, 128}, 3))
        << inside;
    EXPECT_EQ(gl().pixel(60, 60), (kxtest::Rgba{0, 0, 0, 0}));
    EXPECT_EQ(gl().pixel(4, 4), (kxtest::Rgba{0, 0, 0, 0}));
}

}  // namespace
