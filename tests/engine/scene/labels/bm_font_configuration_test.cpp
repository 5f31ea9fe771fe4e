/*
 * Checks how .fnt text in the BMFont format becomes a GxBMFontConfiguration. Each test stores a
 * font as a resource through the files fixture, loads it with GxBMFontConfiguration::create or the
 * FNTConfigLoadFile cache, and reads back line height, padding, page, glyph and kerning data.
 * sampleFont supplies the font that several tests share. The fixture purges the configuration
 * cache after every test, so a name such as a.fnt, used by two tests, never returns a
 * configuration from another test. The tests cover both line ends, lines the parser must skip,
 * values bounded on reading, cache keys, and purging while a configuration is retained.
 */
#include "engine/scene/labels/bm_font_configuration.h"

#include <gtest/gtest.h>

#include "tests/engine/base/files/files_fixture.h"
#include "tools/bm_font_writer.h"

namespace {

using gx::FNTConfigLoadFile;
using gx::FNTConfigRemoveCache;
using gx::GxBMFontConfiguration;

// Padding indices 0 to 3 come back as top, right, bottom and left. Each glyph lists id, x, y,
// width, height, x offset, y offset and advance before its last field, and each kerning lists
// first, second and amount, as the first test reads them.
kxtools::BMFont sampleFont() {
    kxtools::BMFont font;
    font.padding[0] = 1;
    font.padding[1] = 2;
    font.padding[2] = 3;
    font.padding[3] = 4;
    font.lineHeight = 40;
    // The page sits in a subdirectory, so the test shows that the relative path is kept whole and
    // joined to the font's directory.
    font.pages = {"sub/font.png"};
    font.glyphs = {
        {32, 0, 0, 0, 0, 0, 0, 9, 0}, {65, 10, 20, 16, 24, -1, 6, 15, 0}, {86, 30, 20, 17, 25, 2, -3, 14, 0}};
    font.kernings = {{65, 86, -2}, {86, 65, -3}};
    return font;
}

class BMFontConfigurationTest : public kxtest::FilesTest {
protected:
    void TearDown() override {
        // Purging before the base teardown keeps a configuration cached under a.fnt in one test
        // from being handed to the next test that writes a file of the same name.
        FNTConfigRemoveCache();
        FilesTest::TearDown();
    }
};

TEST_F(BMFontConfigurationTest, ParsesGlyphsKerningPaddingAndPageWithEitherLineEnd) {
    for (const char* lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd[0] == '\r' ? "CRLF" : "LF");
        kxtools::BMFont font = sampleFont();
        font.lineEnd = lineEnd;
        // Each pass writes under its own name, so the CRLF pass cannot succeed by reading the LF
        // file stored before it.
        std::string name = lineEnd[0] == '\r' ? "fonts/crlf.fnt" : "fonts/lf.fnt";
        addResource(name, kxtools::writeBMFont(font));

        GxBMFontConfiguration* config = GxBMFontConfiguration::create(name.c_str());
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->commonHeight, 40);
        EXPECT_EQ(config->padding.top, 1);
        EXPECT_EQ(config->padding.right, 2);
        EXPECT_EQ(config->padding.bottom, 3);
        EXPECT_EQ(config->padding.left, 4);
        // The page is looked up next to the font file.
        EXPECT_EQ(config->getAtlasName(), "fonts/sub/font.png");

        ASSERT_NE(config->getCharacterSet(), nullptr);
        // The space (32) is in the set although its rectangle and offsets are all zero; only its
        // advance is set.
        EXPECT_EQ(*config->getCharacterSet(), (std::set<uint32_t>{32, 65, 86}));
        const gx::gxBMFontDef* a = config->fontDefForChar(65);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->rect.origin.x, 10);
        EXPECT_EQ(a->rect.origin.y, 20);
        EXPECT_EQ(a->rect.size.width, 16);
        EXPECT_EQ(a->rect.size.height, 24);
        EXPECT_EQ(a->xOffset, -1);
        EXPECT_EQ(a->yOffset, 6);
        EXPECT_EQ(a->xAdvance, 15);
        const gx::gxBMFontDef* v = config->fontDefForChar(86);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->yOffset, -3);
        EXPECT_EQ(v->xAdvance, 14);
        // 66 has no char line, so the lookup gives null rather than a default glyph.
        EXPECT_EQ(config->fontDefForChar(66), nullptr);

        EXPECT_EQ(config->kerningDictionary.size(), 2u);
        // The dictionary key puts the first character in the high 16 bits and the second in the
        // low 16: 65 << 16 | 86 is 4259840 + 86 = 4259926.
        EXPECT_EQ(config->kerningDictionary.at((65 << 16) | 86), -2);
        EXPECT_EQ(config->kerningAmount(65, 86), -2);
        // Pairs are ordered, so the reverse pair has its own amount, and a pair with no kerning
        // line, such as 65 then 65, gives 0.
        EXPECT_EQ(config->kerningAmount(86, 65), -3);
        EXPECT_EQ(config->kerningAmount(65, 65), 0);
    }
}

TEST_F(BMFontConfigurationTest, LineKindsAreToldByTheirStartAndMissingKeysLeaveZero) {
    addResource("odd.fnt",
                "info face=\"x\" size=10\n"                         // no padding=
                "chars count=95\n"                                  // count line, not a glyph
                "char id=33 x=1 y=2 width=3\n"                      // no height, offsets or advance
                "kernings count=3\n"                                // count line, not a kerning
                "char id=33 x=5 y=6 width=7 height=8 xadvance=9\n"  // repeated id: last wins
                "common lineHeight=12 base=10 scaleW=64 scaleH=64 pages=1\n"
                "something else entirely\n"
                "char id=34 x=0 y=0 width=1 height=1 xadvance=2");  // no line end at all
    GxBMFontConfiguration* config = GxBMFontConfiguration::create("odd.fnt");
    ASSERT_NE(config, nullptr);
    // The common line comes after the char lines yet still sets the height.
    EXPECT_EQ(config->commonHeight, 12);
    // With no padding= key on the info line, every side stays 0.
    EXPECT_EQ(config->padding.top, 0);
    EXPECT_EQ(config->padding.left, 0);
    EXPECT_EQ(*config->getCharacterSet(), (std::set<uint32_t>{33, 34}));
    // The kernings count line is not read as a kerning, so the dictionary stays empty.
    EXPECT_FALSE(config->hasKerning());
    // With no page line, no atlas name is set.
    EXPECT_EQ(config->getAtlasName(), "");
    const gx::gxBMFontDef* def = config->fontDefForChar(33);
    ASSERT_NE(def, nullptr);
    // The second char line for id 33 replaced the first: origin x is 5, not 1.
    EXPECT_EQ(def->rect.origin.x, 5);
    EXPECT_EQ(def->rect.size.height, 8);
    EXPECT_EQ(def->xAdvance, 9);
    // A key absent from a char line, here xoffset, reads as 0.
    EXPECT_EQ(def->xOffset, 0);
    ASSERT_NE(config->fontDefForChar(34), nullptr);
    // The final char line ends the file without a line end and is still parsed.
    EXPECT_EQ(config->fontDefForChar(34)->xAdvance, 2);
}

// Labels lay glyphs out in int arithmetic; values no font has would overflow it, so they are
// bounded as the file is read, and page coordinates that are not finite read as 0.
TEST_F(BMFontConfigurationTest, MetricsBeyondAnyRealFontAreBounded) {
    addResource("wild.fnt",
                "common lineHeight=99999999999 base=10\n"
                "char id=65 x=nan y=-inf width=1e30 height=8 xoffset=-70000 yoffset=2147483648 "
                "xadvance=40000\n"
                "char id=66 x=1 y=2 width=3 height=4 xoffset=-7 yoffset=5 xadvance=12\n"
                "kerning first=65 second=66 amount=-2147483649\n"
                "kerning first=66 second=65 amount=-3\n");
    GxBMFontConfiguration* config = GxBMFontConfiguration::create("wild.fnt");
    ASSERT_NE(config, nullptr);
    // 99999999999 is held to 4096, the same bound used below for offsets, advance and kerning.
    EXPECT_EQ(config->commonHeight, 4096);
    const gx::gxBMFontDef* wild = config->fontDefForChar(65);
    ASSERT_NE(wild, nullptr);
    // NaN and minus infinity are not finite, so both coordinates read as 0.
    EXPECT_EQ(wild->rect.origin.x, 0.0f);
    EXPECT_EQ(wild->rect.origin.y, 0.0f);
    // Sizes have a wider bound, so 1e30 stops at 65535.
    EXPECT_EQ(wild->rect.size.width, 65535.0f);
    // -70000 and 2147483648 become -4096 and 4096, and an advance of 40000 becomes 4096.
    EXPECT_EQ(wild->xOffset, -4096);
    EXPECT_EQ(wild->yOffset, 4096);
    EXPECT_EQ(wild->xAdvance, 4096);
    // An amount below the int range, -2147483649, is bounded to -4096 instead of wrapping.
    EXPECT_EQ(config->kerningAmount(65, 66), -4096);
    // Ordinary values pass unchanged.
    const gx::gxBMFontDef* plain = config->fontDefForChar(66);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->xOffset, -7);
    EXPECT_EQ(plain->yOffset, 5);
    EXPECT_EQ(plain->xAdvance, 12);
    EXPECT_EQ(plain->rect.size.height, 4.0f);
    EXPECT_EQ(config->kerningAmount(66, 65), -3);
}

TEST_F(BMFontConfigurationTest, CacheSharesByExactNameAndRetriesMissingFiles) {
    addResource("a.fnt", kxtools::writeBMFont(sampleFont()));

    GxBMFontConfiguration* first = FNTConfigLoadFile("a.fnt");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FNTConfigLoadFile("a.fnt"), first);
    GxBMFontConfiguration* dotted = FNTConfigLoadFile("./a.fnt");
    ASSERT_NE(dotted, nullptr);
    // The cache key is the name as given: ./a.fnt names the same file yet gets its own
    // configuration.
    EXPECT_NE(dotted, first);

    // A missing file yields null and leaves no entry behind, so once the file exists the same name
    // loads.
    EXPECT_EQ(FNTConfigLoadFile("late.fnt"), nullptr);
    EXPECT_EQ(GxBMFontConfiguration::create("late.fnt"), nullptr);
    addResource("late.fnt", kxtools::writeBMFont(sampleFont()));
    EXPECT_NE(FNTConfigLoadFile("late.fnt"), nullptr);
}

TEST_F(BMFontConfigurationTest, PurgingTheCacheLeavesHeldConfigurationsIntact) {
    addResource("a.fnt", kxtools::writeBMFont(sampleFont()));
    GxBMFontConfiguration* held = FNTConfigLoadFile("a.fnt");
    ASSERT_NE(held, nullptr);
    // Retaining before the purge keeps the configuration alive after the cache lets go of it.
    held->retain();
    FNTConfigRemoveCache();
    FNTConfigRemoveCache();  // a second purge finds no cache
    EXPECT_EQ(held->commonHeight, 40);
    ASSERT_NE(held->fontDefForChar(65), nullptr);
    GxBMFontConfiguration* again = FNTConfigLoadFile("a.fnt");
    EXPECT_NE(again, nullptr);
    // Balances the retain above.
    held->release();
}

}  // namespace
