/*
 * Checks GxLabelBMFont against a font that SetUp writes to a temporary directory. The font has a
 * 32 x 16 page of solid red, green and blue 8 x 16 cells for A, B and C plus a fourth clear cell
 * for the space, and a .fnt describing them with one kerning pair. Each drawn character becomes a
 * sprite child tagged with its index in the text, which glyph() fetches, while laidOut() reads the
 * string after wrapping. The tests cover kerning, line breaks, word and character wrapping,
 * alignment, sprite reuse, colour propagation, bad input and load failure.
 */
#include "engine/scene/labels/label_bm_font.h"

#include <gtest/gtest.h>

#include "engine/scene/render/sprite.h"
#include "tests/engine/scene/labels/label_gl_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/bm_font_writer.h"
#include "tools/image_writer.h"

namespace {

using gx::GxLabelBMFont;
using gx::GxSprite;
using kxtest::Rgba;

// Page 32 x 16: 'A' red, 'B' green, 'C' blue, 8 x 16 each, advance 8; space advances 8 too.
// Kerning A then B is -2.
class LabelBMFontTest : public kxtest::LabelGlTest {
protected:
    void SetUp() override {
        LabelGlTest::SetUp();
        // Four bytes per texel in RGBA order; cell x / 8 picks the glyph colour, and the fourth
        // cell, x 24 to 31, has alpha 0.
        kxtools::Pixels px(32 * 16 * 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                uint8_t* p = &px[(y * 32 + x) * 4];
                const int cell = x / 8;
                p[0] = cell == 0 ? 255 : 0;
                p[1] = cell == 1 ? 255 : 0;
                p[2] = cell == 2 ? 255 : 0;
                p[3] = cell < 3 ? 255 : 0;
            }
        temp.write("fonts/page.png", kxtools::pngFile(32, 16, px));
        kxtools::BMFont font;
        font.lineHeight = 16;
        font.pages = {"page.png"};
        // Fields are id, x, y, width, height, x and y offsets, then advance 8; the space has no
        // size, only an advance.
        font.glyphs = {{'A', 0, 0, 8, 16, 0, 0, 8, 0},
                       {'B', 8, 0, 8, 16, 0, 0, 8, 0},
                       {'C', 16, 0, 8, 16, 0, 0, 8, 0},
                       {' ', 24, 0, 0, 0, 0, 0, 8, 0}};
        font.kernings = {{'A', 'B', -2}};
        // The page is named relative to the .fnt, which sits beside it in fonts/.
        fnt = temp.write("fonts/test.fnt", kxtools::writeBMFont(font));
    }

    // A width of -1 turns wrapping off.
    GxLabelBMFont* make(const char* text, float width = -1,
                        gx::GxTextAlignment align = gx::kGxTextAlignmentLeft) {
        GxLabelBMFont* label = GxLabelBMFont::create(text, fnt.c_str(), width, align);
        EXPECT_NE(label, nullptr);
        return label;
    }
    static GxSprite* glyph(GxLabelBMFont* label, int tag) {
        return static_cast<GxSprite*>(label->getChildByTag(tag));
    }
    static std::u16string laidOut(GxLabelBMFont* label) {
        const gx::GxUtf16* s = label->getLaidOutString();
        // Copies the UTF-16 string up to its terminator; a null string reads as empty.
        return s ? std::u16string(s, s + gx::gxWcslen(s)) : std::u16string();
    }

    kxtest::TempDir temp;
    std::string fnt;
};

TEST_F(LabelBMFontTest, DrawsGlyphsFromThePageWithKerning) {
    GxLabelBMFont* label = make("AB");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize().width, 14.0f);  // 8 + 8 - 2
    EXPECT_EQ(label->getContentSize().height, 16.0f);
    // A advances 8 and the A-B kerning takes 2 back, so B's left edge is at 6. Its position, the
    // centre of its 8 units, is 6 + 4 = 10.
    EXPECT_EQ(glyph(label, 1)->getPosition().x, 10.0f);
    label->setAnchorPoint(gx::GxPoint(0, 0));
    label->visit();
    // A covers x 0 to 8 and B covers 6 to 14, so x 2 is red, x 12 is green, x 15 is past the
    // content and y 17 is above it.
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(2, 8), (Rgba{255, 0, 0, 255}))) << gl().pixel(2, 8);
    EXPECT_TRUE(kxtest::nearColor(gl().pixel(12, 8), (Rgba{0, 255, 0, 255}))) << gl().pixel(12, 8);
    EXPECT_EQ(gl().pixel(15, 8), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(gl().pixel(2, 17), (Rgba{0, 0, 0, 0}));
}

TEST_F(LabelBMFontTest, ShorterTextHidesTheSpritesItDoesNotUse) {
    GxLabelBMFont* label = make("ABCA");
    ASSERT_NE(label, nullptr);
    GxSprite* third = glyph(label, 2);
    // The shorter text keeps all four children and only changes which of them are visible.
    label->setString("CB");
    EXPECT_EQ(label->getChildrenCount(), 4u);
    EXPECT_TRUE(glyph(label, 0)->isVisible());
    EXPECT_TRUE(glyph(label, 1)->isVisible());
    EXPECT_FALSE(glyph(label, 2)->isVisible());
    EXPECT_FALSE(glyph(label, 3)->isVisible());
    label->setString("ABC");
    EXPECT_EQ(glyph(label, 2), third);  // reused, not reallocated
    EXPECT_TRUE(third->isVisible());
    EXPECT_STREQ(label->getString(), "ABC");
}

TEST_F(LabelBMFontTest, LineBreaksSetHeightAndKeepKerning) {
    GxLabelBMFont* breaks = make("\n\n");
    ASSERT_NE(breaks, nullptr);
    // Breaks alone draw nothing, so the width is 0.
    EXPECT_EQ(breaks->getContentSize().width, 0.0f);
    EXPECT_EQ(breaks->getContentSize().height, 32.0f);  // the last break opens no line

    GxLabelBMFont* label = make("A\nB");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize().height, 32.0f);
    // The first line spans y 16 to 32 with centre 24, and the second spans 0 to 16 with centre 8.
    EXPECT_EQ(glyph(label, 0)->getPosition().y, 24.0f);
    // The break holds index 1, so B is tag 2. Its left edge is 0 - 2, which puts its centre at -2
    // + 4.
    EXPECT_EQ(glyph(label, 2)->getPosition().y, 8.0f);
    EXPECT_EQ(glyph(label, 2)->getPosition().x, 2.0f);  // kerned against the 'A' above
}

TEST_F(LabelBMFontTest, WrapsWholeWordsAtTheWidthAndTrimsTrailingSpaces) {
    GxLabelBMFont* label = make("AB  CB", -1);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(laidOut(label), u"AB  CB");  // no width, no wrapping
    // At width 30 the break goes between the words, and the two spaces at the break are dropped.
    label->setWidth(30);
    EXPECT_EQ(laidOut(label), u"AB\nCB");
    EXPECT_EQ(label->getContentSize().height, 32.0f);
    // Lifting the width lays the original text out again.
    label->setWidth(-1);
    EXPECT_EQ(laidOut(label), u"AB  CB");
}

TEST_F(LabelBMFontTest, BreakingInsideWordsEndsEvenWithGlyphsWiderThanTheLabel) {
    GxLabelBMFont* label = make("ABCABC");
    ASSERT_NE(label, nullptr);
    label->setLineBreakWithoutSpace(true);
    // Breaking anywhere: "AB" is 14 and C would bring it to 22, and "CA" is 16 and B would bring
    // it to 22 with kerning, so width 20 gives three lines of two glyphs.
    label->setWidth(20);
    EXPECT_EQ(laidOut(label), u"AB\nCA\nBC");
    label->setWidth(3);  // narrower than any glyph: one glyph per line, and it terminates
    EXPECT_EQ(laidOut(label), u"A\nB\nC\nA\nB\nC");
}

TEST_F(LabelBMFontTest, CentreAlignmentShiftsEachLineByHalfItsShortfall) {
    GxLabelBMFont* label = make("AB\nA", -1, gx::kGxTextAlignmentCenter);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize().width, 14.0f);
    // The width of 14 comes from "AB", so centring does not move that line.
    EXPECT_EQ(glyph(label, 1)->getPosition().x, 10.0f);  // the longest line stays
    // The second line, "A" at 8 units, falls short by 6. Centring moves its glyph, tag 3 after the
    // break, by 3 from its unaligned centre of 4.
    EXPECT_EQ(glyph(label, 3)->getPosition().x, 4.0f + 3.0f);
    label->setAlignment(gx::kGxTextAlignmentRight);
    // Right alignment shifts the glyph by the full shortfall of 6.
    EXPECT_EQ(glyph(label, 3)->getPosition().x, 4.0f + 6.0f);
}

TEST_F(LabelBMFontTest, UnloadableFontOrPageFailsCreation) {
    // A missing .fnt gives null.
    EXPECT_EQ(GxLabelBMFont::create("A", temp.file("fonts/none.fnt").c_str()), nullptr);
    kxtools::BMFont font;
    font.pages = {"missing.png"};
    font.glyphs = {{'A', 0, 0, 8, 16, 0, 0, 8, 0}};
    const std::string noPage = temp.write("fonts/nopage.fnt", kxtools::writeBMFont(font));
    // This font parses, but its page cannot be loaded, which also makes creation fail.
    EXPECT_EQ(GxLabelBMFont::create("A", noPage.c_str()), nullptr);
}

TEST_F(LabelBMFontTest, ColourAndOpacityReachTheGlyphsButNeverCascadeFromTheLabel) {
    GxLabelBMFont* label = make("AB");
    ASSERT_NE(label, nullptr);
    label->setColor(gx::gxColor3B{100, 50, 0});
    label->setOpacity(128);
    // setColor and setOpacity reach every glyph sprite directly.
    EXPECT_EQ(glyph(label, 0)->getDisplayedColor().r, 100);
    EXPECT_EQ(glyph(label, 1)->getDisplayedOpacity(), 128);
    label->setCascadeColorEnabled(true);
    label->setCascadeOpacityEnabled(true);
    // Enabling cascading is ignored: both flags read false after being set.
    EXPECT_FALSE(label->isCascadeColorEnabled());
    EXPECT_FALSE(label->isCascadeOpacityEnabled());
    label->setString("ABC");  // a new glyph takes the label's colour
    EXPECT_EQ(glyph(label, 2)->getDisplayedColor().r, 100);
    EXPECT_EQ(glyph(label, 2)->getDisplayedOpacity(), 128);
}

TEST_F(LabelBMFontTest, UndefinedCharactersAndInvalidUtf8ShowNothing) {
    GxLabelBMFont* label = make("AxB");
    ASSERT_NE(label, nullptr);
    // x has no glyph, so tag 1 has no sprite.
    EXPECT_EQ(label->getChildByTag(1), nullptr);
    EXPECT_EQ(label->getContentSize().width, 14.0f);  // the skipped x leaves A as the kerning partner
    label->setString("A\xff");
    EXPECT_STREQ(label->getString(), "A\xff");
    // An invalid UTF-8 byte leaves the string stored as given, but the text shows nothing: the
    // width is 0 and the sprite left from 'A' is hidden.
    EXPECT_EQ(label->getContentSize().width, 0.0f);
    EXPECT_FALSE(glyph(label, 0)->isVisible());
}

}  // namespace
