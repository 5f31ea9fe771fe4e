/*
 * Checks GxLabelAtlas, which turns each byte of its text into one quad. Each quad's texture
 * coordinates pick a fixed-size cell of a character map, counted from a start character. grid()
 * builds a 128 x 256 map of 8 x 16 cells, and cellColor fills each cell with a colour no other
 * cell has. That lets the tests check both the quads' coordinates in the texture atlas and the
 * pixels a visit draws. Further tests grow the atlas for longer text and compare straight-alpha
 * and premultiplied colour handling.
 */
#include "engine/scene/labels/label_atlas.h"

#include <gtest/gtest.h>

#include "engine/scene/render/texture_atlas.h"
#include "tests/engine/scene/labels/label_gl_fixture.h"

namespace {

using gx::GxLabelAtlas;
using kxtest::Rgba;

// 8 x 16 cells, 16 to a row, 16 rows: cell n is filled with a colour of its own.
Rgba cellColor(int cell) {
    // Red is cell * 9 mod 256, green falls by 15 per column and blue rises by 15 per row, so
    // column and row give each cell its own colour. For example, cell 2 is {18, 225, 0} and cell 7
    // is {63, 150, 0}.
    return Rgba{static_cast<uint8_t>(cell * 9 % 256), static_cast<uint8_t>(255 - cell % 16 * 15),
                static_cast<uint8_t>(cell / 16 * 15), 255};
}

class LabelAtlasTest : public kxtest::LabelGlTest {
protected:
    gx::GxTexture2D* grid() {
        // Texel (x, y) lies in column x / 8 and row y / 16, which is cell row * 16 + column; texel
        // (20, 5) is in cell 2.
        return texture(128, 256, [](int x, int y) { return cellColor(y / 16 * 16 + x / 8); });
    }
};

TEST_F(LabelAtlasTest, CharactersIndexCellsFromTheMapStartWrappingAsBytes) {
    struct Case {
        const char* text;
        char start;
        std::vector<int> cells;
    };
    // Each cell index is the character minus the start: with start '.', '0' is 2, '.' is 0 and '5'
    // is 7.
    const Case cases[] = {
        {"0.5", '.', {2, 0, 7}},
        {"*", '0', {256 - 6}},  // '*' is 6 below '0'
        {"AB", 'A', {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GxLabelAtlas* label = GxLabelAtlas::create(c.text, grid(), 8, 16, static_cast<unsigned>(c.start));
        ASSERT_NE(label, nullptr);
        const gx::gxV3F_C4B_T2F_Quad* quads = label->getTextureAtlas()->getQuads();
        for (size_t i = 0; i < c.cells.size(); ++i) {
            // Expected u and v are the cell's column and row scaled to the texture, with v counted
            // from the top row. The '*' case expects 250 because -6 wraps as a byte, giving u = 10
            // * 8 / 128 = 0.625 and v = 15 * 16 / 256 = 0.9375.
            const float left = static_cast<float>(c.cells[i] % 16) * 8 / 128;
            const float top = static_cast<float>(c.cells[i] / 16) * 16 / 256;
            EXPECT_FLOAT_EQ(quads[i].tl.texCoords.u, left) << i;
            EXPECT_FLOAT_EQ(quads[i].tl.texCoords.v, top) << i;
            EXPECT_FLOAT_EQ(quads[i].br.texCoords.u, left + 8.0f / 128) << i;
            EXPECT_FLOAT_EQ(quads[i].br.texCoords.v, top + 16.0f / 256) << i;
            // Quads sit side by side, each 8 units right of the last and 16 units tall.
            EXPECT_FLOAT_EQ(quads[i].bl.vertices.x, static_cast<float>(i * 8));
            EXPECT_FLOAT_EQ(quads[i].tr.vertices.y, 16.0f);
        }
        // Only as many quads as there are characters are drawn.
        EXPECT_EQ(label->getQuadsToDraw(), c.cells.size());
    }
}

TEST_F(LabelAtlasTest, DrawsEachCharacterFromItsCell) {
    GxLabelAtlas* label = GxLabelAtlas::create("0.5", grid(), 8, 16, '.');
    ASSERT_NE(label, nullptr);
    // Three characters at 8 units each give a width of 24; the height is one cell.
    EXPECT_EQ(label->getContentSize().width, 24.0f);
    EXPECT_EQ(label->getContentSize().height, 16.0f);
    label->visit();
    // Sampling each character's centre at x 4, 12 and 20 finds cells 2, 0 and 7. x 28 lies past
    // the width and y 20 above the height, so both stay clear.
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(4, 8), cellColor(2))) << gl().pixel(4, 8);
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(12, 8), cellColor(0))) << gl().pixel(12, 8);
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(20, 8), cellColor(7))) << gl().pixel(20, 8);
    EXPECT_EQ(gl().pixel(28, 8), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(gl().pixel(4, 20), (Rgba{0, 0, 0, 0}));
}

TEST_F(LabelAtlasTest, LongerTextGrowsTheAtlasBeforeWritingQuads) {
    GxLabelAtlas* label = GxLabelAtlas::create("1", grid(), 8, 16, '0');
    ASSERT_NE(label, nullptr);
    // The atlas starts with room for exactly the one character given to create.
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 1u);
    label->setString("12345678");
    // setString must make room for eight quads before it writes them.
    EXPECT_GE(label->getTextureAtlas()->getCapacity(), 8u);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 8u);
    EXPECT_EQ(label->getQuadsToDraw(), 8u);
    EXPECT_STREQ(label->getString(), "12345678");
    EXPECT_EQ(label->getContentSize().width, 64.0f);
    label->visit();
    // x 60 falls in the eighth character, '8', which is cell 8 with start '0'.
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(60, 8), cellColor(8))) << gl().pixel(60, 8);

    label->setString("9");  // shorter: only one quad is drawn
    gl().clear(0, 0, 0, 0);
    label->visit();
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(4, 8), cellColor(9)));
    // With one quad to draw, nothing appears at x 12 after the clear, although the label showed
    // eight characters before.
    EXPECT_EQ(gl().pixel(12, 8), (Rgba{0, 0, 0, 0}));
}

TEST_F(LabelAtlasTest, StraightAlphaTextureKeepsColourWhileOpacityFades) {
    GxLabelAtlas* label = GxLabelAtlas::create("0",
                                               texture(8, 16,
                                                       [](int, int) {
                                                           return Rgba{255, 255, 255, 255};
                                                       }),
                                               8, 16, '0');
    ASSERT_NE(label, nullptr);
    // A straight-alpha texture gets source-alpha blending and keeps opacity out of the RGB.
    EXPECT_EQ(label->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(label->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_FALSE(label->isOpacityModifyRGB());
    label->setColor(gx::gxColor3B{200, 100, 50});
    label->setOpacity(128);
    EXPECT_EQ(label->getDisplayedColor().r, 200);
    // 128 / 255 of 200, 100 and 50 is about 100, 50 and 25. The same blend factors apply to alpha,
    // so 128 / 255 of 128 gives about 64, within a tolerance of 3.
    label->visit();
    // Half the tint over black.
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(4, 8), (Rgba{100, 50, 25, 64}), 3)) << gl().pixel(4, 8);
}

TEST_F(LabelAtlasTest, PremultipliedColourDarkensWithOpacityAndRemembersTheColourSet) {
    GxLabelAtlas* label = GxLabelAtlas::create("0",
                                               texture(8, 16,
                                                       [](int, int) {
                                                           return Rgba{255, 255, 255, 255};
                                                       }),
                                               8, 16, '0');
    ASSERT_NE(label, nullptr);
    label->setOpacityModifyRGB(true);
    label->setColor(gx::gxColor3B{200, 100, 50});
    label->setOpacity(128);
    EXPECT_EQ(label->getColor().r, 200);  // the colour as set
    // With opacity changing RGB, each displayed channel is the set channel times opacity / 255 in
    // integer arithmetic: 200 * 128 / 255 = 100, 100 gives 50 and 50 gives 25.
    EXPECT_EQ(label->getDisplayedColor().r, 200 * 128 / 255);
    EXPECT_EQ(label->getDisplayedColor().g, 100 * 128 / 255);
    EXPECT_EQ(label->getDisplayedColor().b, 50 * 128 / 255);
    // The displayed colour is worked out again from the colour as set, so full opacity brings back
    // 200 rather than scaling 100 up.
    label->setOpacity(255);
    EXPECT_EQ(label->getDisplayedColor().r, 200);
}

}  // namespace
