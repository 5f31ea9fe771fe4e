/*
 * Checks GxLabelTTF, which renders its text with a named font into a texture and takes its content
 * size from that texture. The fixture draws to a 256 x 128 target, and coveredPixels counts pixels
 * whose alpha is above 0 after a visit. The tests render several scripts, show that the texture is
 * replaced only when the text changes, and compare the point and pixel font definitions under a
 * content scale of 2.
 */
#include "engine/scene/labels/label_ttf.h"

#include <gtest/gtest.h>

#include "tests/engine/scene/labels/label_gl_fixture.h"

namespace {

using gx::GxLabelTTF;
using gx::GxSize;

class LabelTTFTest : public kxtest::LabelGlTest {
protected:
    int width() const override { return 256; }
    int height() const override { return 128; }

    // Pixels with any coverage in the target.
    int coveredPixels() {
        const std::vector<uint8_t> px = gl().readPixels();
        int n = 0;
        // Alpha is byte 3 of each RGBA pixel, so the scan starts at 3 and steps by 4.
        for (size_t i = 3; i < px.size(); i += 4) n += px[i] > 0;
        return n;
    }
};

TEST_F(LabelTTFTest, EveryLanguageRendersIntoATextureOfTheMeasuredSize) {
    const char* texts[] = {
        "Hello",         // Latin
        "Привет",        // Cyrillic
        "你好世界",      // Chinese
        "こんにちは",    // Japanese
        "안녕하세요",    // Korean
        "مرحبا",         // Arabic
        "नमस्ते",          // Hindi
        "İstanbul ğüş",  // Turkish
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        GxLabelTTF* label = GxLabelTTF::create(text, "Helvetica", 24);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->getTexture(), nullptr);
        const GxSize tex = label->getTexture()->getContentSize();
        EXPECT_GT(tex.width, 10.0f);
        EXPECT_GT(tex.height, 10.0f);
        // With no dimensions given, the label is exactly the size of its rendered texture.
        EXPECT_EQ(label->getContentSize().width, tex.width);
        EXPECT_EQ(label->getContentSize().height, tex.height);
        EXPECT_STREQ(label->getString(), text);

        gl().clear(0, 0, 0, 0);
        label->setAnchorPoint(gx::GxPoint(0, 0));
        label->visit();
        // More than 20 covered pixels rules out a texture that drew nothing.
        EXPECT_GT(coveredPixels(), 20);
    }
}

TEST_F(LabelTTFTest, RendersOnlyWhenTheTextOrLayoutChanges) {
    GxLabelTTF* label = GxLabelTTF::create("", "Helvetica", 12);
    ASSERT_NE(label, nullptr);
    gx::GxTexture2D* none = label->getTexture();  // the sprite's, not a rendered text
    label->setDimensions(GxSize(100, 20));        // empty text: stored, not rendered
    // Setting dimensions on empty text keeps the sprite's texture.
    EXPECT_EQ(label->getTexture(), none);
    EXPECT_EQ(label->getDimensions().width, 100.0f);

    label->setString("abc");
    gx::GxTexture2D* first = label->getTexture();
    EXPECT_NE(first, none);
    label->setString("abc");
    // The same text again is not rendered again, so the texture pointer stays the same.
    EXPECT_EQ(label->getTexture(), first);

    label->setFontFillColor(gx::gxColor3B{255, 0, 0}, false);  // kept for the next rendering
    EXPECT_EQ(label->getTexture(), first);
    label->setString("red");
    EXPECT_NE(label->getTexture(), first);
    label->setAnchorPoint(gx::GxPoint(0, 0));
    label->visit();
    const std::vector<uint8_t> px = gl().readPixels();
    int red = 0, other = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        // Only pixels with alpha of at least 200 count, and each must be red, showing that the new
        // fill colour covers the whole text.
        if (px[i + 3] < 200) continue;
        (px[i] > 200 && px[i + 1] < 50 && px[i + 2] < 50 ? red : other) += 1;
    }
    EXPECT_GT(red, 5);
    EXPECT_EQ(other, 0);
}

TEST_F(LabelTTFTest, ContentScaleRendersInPixelsWhileTheLabelStaysInPoints) {
    gx::GxDirector::sharedDirector()->setContentScaleFactor(2);
    GxLabelTTF* label = GxLabelTTF::create("Box", "Helvetica", 12, GxSize(100, 50), gx::kGxTextAlignmentLeft,
                                           gx::kGxVerticalTextAlignmentTop);
    ASSERT_NE(label, nullptr);
    // Passing true asks for the definition in pixels, so font size 12 and dimensions 100 x 50
    // double to 24 and 200 x 100; false gives points.
    const gx::gxFontDefinition def = label->prepareTextDefinition(true);
    EXPECT_EQ(def.fontSize, 24);
    EXPECT_EQ(def.dimensions.width, 200.0f);
    EXPECT_EQ(def.dimensions.height, 100.0f);
    EXPECT_FALSE(def.shadow.shadowEnabled);
    EXPECT_FALSE(def.stroke.strokeEnabled);
    EXPECT_EQ(label->prepareTextDefinition(false).fontSize, 12);
    // The texture holds at least the 200 pixels of the scaled width, while the content size stays
    // in points.
    EXPECT_EQ(label->getTexture()->getPixelsWide() >= 200u, true);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 100.0f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 50.0f);
    // The director is shared, so the scale goes back to 1 for later tests.
    gx::GxDirector::sharedDirector()->setContentScaleFactor(1);
}

}  // namespace
