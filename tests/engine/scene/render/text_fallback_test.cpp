// Text in any of the game's languages renders through stand-in fonts: every character gets a
// real glyph (no empty boxes) and the image carries ink.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/autorelease_pool.h"
#include "engine/base/configuration.h"
#include "engine/base/files/file_utils.h"
#include "engine/scene/render/image.h"
#include "engine/scene/render/text_coverage.h"
#include "tests/support/temp_dir.h"

namespace gx {
namespace {

struct Sample {
    const char* language;
    const char* text;
};

// One line per language the game ships, in its own script.
const Sample kSamples[] = {
    {"en", "Select a level"},
    {"zh_CN", "\xe9\x80\x89\xe6\x8b\xa9\xe5\x85\xb3\xe5\x8d\xa1"},  // 选择关卡
    {"zh_TW", "\xe9\x81\xb8\xe6\x93\x87\xe9\x97\x9c\xe5\x8d\xa1"},  // 選擇關卡
    {"fr", "Choisis un niveau \xc3\xa0 l'\xc3\xa9t\xc3\xa9"},
    {"it", "Perch\xc3\xa9 cos\xc3\xac? Citt\xc3\xa0"},
    {"ge",
     "Gr\xc3\xb6\xc3\x9f"
     "e \xc3\x9c"
     "bung \xc3\xa4"},
    {"sp",
     "\xc2\xbf"
     "Ma\xc3\xb1"
     "ana? \xc2\xa1S\xc3\xad!"},
    {"ru",
     "\xd0\x92\xd1\x8b\xd0\xb1\xd0\xb5\xd1\x80\xd0\xb8 "
     "\xd1\x83\xd1\x80\xd0\xbe\xd0\xb2\xd0\xb5\xd0\xbd\xd1\x8c"},
    {"ko", "\xeb\xa0\x88\xeb\xb2\xa8 \xec\x84\xa0\xed\x83\x9d"},                         // 레벨 선택
    {"jp", "\xe3\x83\xac\xe3\x83\x99\xe3\x83\xab\xe3\x82\x92\xe9\x81\xb8\xe3\x81\xb6"},  // レベルを選ぶ
    {"pt_PT", "Escolhe o n\xc3\xadvel, cora\xc3\xa7\xc3\xa3o"},
    {"pt_BR",
     "Escolha a fase, a\xc3\xa7\xc3\xb5"
     "es"},
    {"nl", "Kies een niveau, \xc3\xa9\xc3\xa9n"},
    {"tr", "B\xc3\xb6l\xc3\xbcm se\xc3\xa7, \xc4\x9f\xc4\xb1\xc5\x9f\xc4\xb0"},
    {"ar",
     "\xd8\xa7\xd8\xae\xd8\xaa\xd8\xb1 \xd8\xa7\xd9\x84\xd9\x85\xd8\xb3\xd8\xaa\xd9\x88\xd9\x89 "
     "12"},  // اختر المستوى
    {"hi",
     "\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa4\xb0 "
     "\xe0\xa4\x9a\xe0\xa5\x81\xe0\xa4\xa8\xe0\xa5\x87\xe0\xa4\x82"},  // स्तर चुनें
};

class TextFallbackTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("KRULLEX4_RESOURCES", (temp.path() + "/bundle").c_str(), 1); }
    void TearDown() override {
        GxConfiguration::purgeConfiguration();
        GxFileUtils::purgeFileUtils();
        GxPoolManager::purgePoolManager();
    }
    kxtest::TempDir temp;
};

std::string systemFontFile(const char* family) {
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    std::string path;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

bool fontHasChar(const std::string& path, unsigned long c) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    bool has = false;
    if (FT_Init_FreeType(&lib) == 0 && FT_New_Face(lib, path.c_str(), 0, &face) == 0) {
        has = FT_Get_Char_Index(face, c) != 0;
        FT_Done_Face(face);
    }
    if (lib) FT_Done_FreeType(lib);
    return has;
}

int inkPixels(const GxImage& image) {
    int ink = 0;
    for (int i = 0; i < image.getWidth() * image.getHeight(); ++i) ink += image.getData()[i * 4 + 3] > 128;
    return ink;
}

TEST_F(TextFallbackTest, EveryLanguageDrawsEveryCharacterWithRealGlyphs) {
    // The faces the game asks for: the bundled one by bare name (absent here, so the system's
    // sans-serif), a Latin-only system face, and the commercial system face it names for CJK,
    // Arabic and Hindi, which is not installed.
    for (const char* font : {"VurivUdizEvudi", "DejaVu Sans", "HelveticaNeue-CondensedBlack"}) {
        for (const Sample& s : kSamples) {
            SCOPED_TRACE(std::string(font) + " / " + s.language);
            EXPECT_EQ(gxMissingGlyphCount(s.text, font, 32), 0);
            auto* image = new GxImage();
            ASSERT_TRUE(image->initWithStringShadowStroke(s.text, 0, 0, 0x11, font, 32, 1, 1, 1, false, 0, 0,
                                                          0, 0, false, 0, 0, 0, 0));
            EXPECT_GT(inkPixels(*image), 40);
            image->release();
        }
    }
}

TEST_F(TextFallbackTest, StandInFontsAreWhatFillTheGaps) {
    // The Latin face really lacks these scripts, so their glyphs come from stand-ins.
    const std::string dejavu = systemFontFile("DejaVu Sans");
    ASSERT_FALSE(dejavu.empty());
    EXPECT_FALSE(fontHasChar(dejavu, 0x9009));  // 选
    EXPECT_FALSE(fontHasChar(dejavu, 0x0938));  // स
    EXPECT_FALSE(fontHasChar(dejavu, 0xB808));  // 레

    // A mixed line is one image as wide as its parts; a character no font has (a private-use
    // code point) is the one box counted.
    EXPECT_EQ(gxMissingGlyphCount("abc \xe9\x80\x89 \xe0\xa4\xb8\xe0\xa5\x8d", "DejaVu Sans", 24), 0);
    EXPECT_EQ(gxMissingGlyphCount("a\xf3\xb0\x80\x80"
                                  "b",
                                  "DejaVu Sans", 24),
              1);
    auto* latin = new GxImage();
    auto* mixed = new GxImage();
    ASSERT_TRUE(latin->initWithStringShadowStroke("abc", 0, 0, 0x11, "DejaVu Sans", 24, 1, 1, 1, false, 0, 0,
                                                  0, 0, false, 0, 0, 0, 0));
    ASSERT_TRUE(mixed->initWithStringShadowStroke("abc\xe9\x80\x89\xe6\x8b\xa9", 0, 0, 0x11, "DejaVu Sans",
                                                  24, 1, 1, 1, false, 0, 0, 0, 0, false, 0, 0, 0, 0));
    EXPECT_GT(mixed->getWidth(), latin->getWidth() + 30);
    EXPECT_GT(inkPixels(*mixed), inkPixels(*latin) + 40);
    latin->release();
    mixed->release();
}

// A bundle font that is there but damaged is named once in the log, with what is wrong, and its
// texts are drawn in the system's font instead of not at all (an age question without words).
TEST_F(TextFallbackTest, ADamagedBundleFontIsSaidOnceAndItsTextsStillShow) {
    const std::string system = systemFontFile("sans-serif");
    ASSERT_FALSE(system.empty());
    const std::string cut = kxtest::readFile(system).substr(0, 64);
    for (const std::string& bytes : {std::string(), cut}) {
        SCOPED_TRACE(bytes.size());
        const std::string font = temp.write("bundle/Damaged" + std::to_string(bytes.size()) + ".ttf", bytes);
        const std::string name = "Damaged" + std::to_string(bytes.size());
        ::testing::internal::CaptureStdout();
        for (int i = 0; i < 2; ++i) {
            auto* image = new GxImage();
            ASSERT_TRUE(image->initWithStringShadowStroke("How old are you?", 0, 0, 0x11, name.c_str(), 32, 1,
                                                          1, 1, false, 0, 0, 0, 0, false, 0, 0, 0, 0));
            EXPECT_GT(inkPixels(*image), 200);
            image->release();
        }
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string line = "resource file " + font + " cannot be used: FreeType cannot read it";
        const size_t first = out.find(line);
        EXPECT_NE(first, std::string::npos) << out;
        EXPECT_EQ(out.find(line, first + 1), std::string::npos) << out;
        EXPECT_NE(out.find(bytes.empty() ? "(empty)" : "(64 bytes)"), std::string::npos) << out;
    }
}

// Scripts written without spaces wrap between their characters, and a word wider than the whole
// line is cut: a wrapped text never comes out wider than its box.
TEST_F(TextFallbackTest, TextWithoutSpacesWrapsInsideItsWidth) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        // 実績「ボスを倒す」を獲得すると、このボールが使えるようになります。
        {"Japanese",
         "\xe5\xae\x9f\xe7\xb8\xbe\xe3\x80\x8c\xe3\x83\x9c\xe3\x82\xb9\xe3\x82\x92\xe5\x80\x92\xe3\x81\x99"
         "\xe3\x80\x8d"
         "\xe3\x82\x92\xe7\x8d\xb2\xe5\xbe\x97\xe3\x81\x99\xe3\x82\x8b\xe3\x81\xa8\xe3\x80\x81\xe3\x81\x93"
         "\xe3\x81\xae"
         "\xe3\x83\x9c\xe3\x83\xbc\xe3\x83\xab\xe3\x81\x8c\xe4\xbd\xbf\xe3\x81\x88\xe3\x82\x8b\xe3\x82\x88"
         "\xe3\x81\x86"
         "\xe3\x81\xab\xe3\x81\xaa\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82"},
        // 获得成就“Planet”即可解锁这个球。 (a Latin word inside Chinese)
        {"Chinese",
         "\xe8\x8e\xb7\xe5\xbe\x97\xe6\x88\x90\xe5\xb0\xb1\xe2\x80\x9cPlanet\xe2\x80\x9d\xe5\x8d\xb3\xe5\x8f"
         "\xaf"
         "\xe8\xa7\xa3\xe9\x94\x81\xe8\xbf\x99\xe4\xb8\xaa\xe7\x90\x83\xe3\x80\x82"},
        {"one long word", "Donaudampfschifffahrtsgesellschaftskapitaen"},
        {"words", "Share the game with your friends to unlock this ball."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* line = new GxImage();
        auto* wrapped = new GxImage();
        ASSERT_TRUE(line->initWithStringShadowStroke(c.text, 0, 0, 0x11, "DejaVu Sans", 32, 1, 1, 1, false, 0,
                                                     0, 0, 0, false, 0, 0, 0, 0));
        ASSERT_TRUE(wrapped->initWithStringShadowStroke(c.text, 200, 0, 0x11, "DejaVu Sans", 32, 1, 1, 1,
                                                        false, 0, 0, 0, 0, false, 0, 0, 0, 0));
        EXPECT_GT(line->getWidth(), 400);
        EXPECT_EQ(wrapped->getWidth(), 200);
        EXPECT_GE(wrapped->getHeight(), 3 * line->getHeight());
        // Nothing is lost by the wrap: about as much ink as on the one line.
        EXPECT_NEAR(inkPixels(*wrapped), inkPixels(*line), inkPixels(*line) * 0.1);
        line->release();
        wrapped->release();
    }
}

// A folder's path too wide for its line, after a Japanese or an Arabic sentence, is broken
// after a slash, never inside a folder's name: the wrapped text draws exactly as the same text
// with its lines broken by hand after the last slash that fits.
TEST_F(TextFallbackTest, APathIsBrokenOnlyAfterASlash) {
    const std::string path = "/tmp/kx-test-Qw8Zr2/home/player/.local/share/krullex4/";
    struct Case {
        const char* name;
        const char* sentence;
    };
    const Case cases[] = {
        // 保存フォルダー：
        {"Japanese",
         "\xe4\xbf\x9d\xe5\xad\x98\xe3\x83\x95\xe3\x82\xa9\xe3\x83\xab\xe3\x83\x80\xe3\x83\xbc\xef\xbc\x9a"},
        // مجلد الحفظ:
        {"Arabic", "\xd9\x85\xd8\xac\xd9\x84\xd8\xaf \xd8\xa7\xd9\x84\xd8\xad\xd9\x81\xd8\xb8:"},
    };
    auto draw = [](const std::string& text, int width) {
        auto* image = new GxImage();
        EXPECT_TRUE(image->initWithStringShadowStroke(text.c_str(), width, 0, 0x11, "DejaVu Sans", 32, 1, 1,
                                                      1, false, 0, 0, 0, 0, false, 0, 0, 0, 0));
        return image;
    };
    auto widthOf = [&](const std::string& text) {
        GxImage* image = draw(text, 0);
        const int width = image->getWidth();
        image->release();
        return width;
    };
    const int width = widthOf(path) * 2 / 3;
    // The lines as the rule makes them: each the longest run of whole names that fits.
    std::string byHand;
    for (std::string rest = path; !rest.empty();) {
        size_t cut = rest.size();
        while (widthOf(rest.substr(0, cut)) > width) cut = rest.find_last_of('/', cut - 2) + 1;
        byHand += (byHand.empty() ? "" : "\n") + rest.substr(0, cut);
        rest = rest.substr(cut);
    }
    ASSERT_NE(byHand.find('\n'), std::string::npos);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GxImage* wrapped = draw(std::string(c.sentence) + "\n" + path, width);
        GxImage* expected = draw(std::string(c.sentence) + "\n" + byHand, width);
        ASSERT_EQ(wrapped->getWidth(), expected->getWidth());
        ASSERT_EQ(wrapped->getHeight(), expected->getHeight());
        EXPECT_EQ(std::memcmp(wrapped->getData(), expected->getData(),
                              static_cast<size_t>(wrapped->getWidth()) * wrapped->getHeight() * 4),
                  0);
        wrapped->release();
        expected->release();
    }
}

// A caption followed by its value ends in a space: in every script, through the stand-in fonts
// too, the space is part of the text's width, and so are leading and doubled spaces. Where a line
// breaks, its space goes: a wrapped text fills its box without a space at a line's end.
TEST_F(TextFallbackTest, SpacesAsWrittenAreMeasuredAndThoseAtALineBreakAreNot) {
    auto width = [](const std::string& text, int box = 0) {
        auto* image = new GxImage();
        EXPECT_TRUE(image->initWithStringShadowStroke(text.c_str(), box, 0, 0x11,
                                                      "HelveticaNeue-CondensedBlack", 32, 1, 1, 1, false, 0,
                                                      0, 0, 0, false, 0, 0, 0, 0));
        const int w = image->getWidth();
        image->release();
        return w;
    };
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.language);
        const int bare = width(s.text);
        const int trailing = width(std::string(s.text) + " ");
        EXPECT_GE(trailing, bare + 4);
        EXPECT_GE(width(std::string(s.text) + "  "), trailing + 4);
        EXPECT_GE(width(std::string(" ") + s.text), bare + 4);
    }
    // One word twice, wrapped one to a line: the space at the break
    // neither cuts the first word nor pushes the second to a third line.
    auto* single = new GxImage();
    ASSERT_TRUE(single->initWithStringShadowStroke("Music", 0, 0, 0x11, "DejaVu Sans", 32, 1, 1, 1, false, 0,
                                                   0, 0, 0, false, 0, 0, 0, 0));
    auto* wrapped = new GxImage();
    ASSERT_TRUE(wrapped->initWithStringShadowStroke("Music Music", single->getWidth() + 2, 0, 0x11,
                                                    "DejaVu Sans", 32, 1, 1, 1, false, 0, 0, 0, 0, false, 0,
                                                    0, 0, 0));
    EXPECT_EQ(wrapped->getHeight(), 2 * single->getHeight());
    wrapped->release();
    single->release();
}

}  // namespace
}  // namespace gx
