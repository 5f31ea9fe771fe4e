/*
 * Checks the string table that localize() reads from a resource named by localizationFileName for
 * the current language. It covers the line rules a file is parsed by, and the rule that a failed
 * or empty load is reported once on stdout and not retried. A new language or a newly added file
 * only takes effect after resetLocalization. SetUp and TearDown both reset and clear the language
 * source, so each test starts unloaded on index 0 and leaves nothing behind. Keys with no entry
 * come back unchanged.
 */
#include "game/core/localization.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/base/files/files_fixture.h"

namespace {

class LocalizationTest : public kxtest::FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        resetLocalization();
        setLocalizationLanguageSource(nullptr);
    }
    void TearDown() override {
        resetLocalization();
        setLocalizationLanguageSource(nullptr);
        FilesTest::TearDown();
    }

    // Counts LF characters; the tests use this to require exactly one printed line.
    static int countLines(const std::string& text) {
        int n = 0;
        for (char c : text) n += c == '\n';
        return n;
    }
};

TEST_F(LocalizationTest, ParsesEntriesByTheLineRules) {
    addResource("Localized_en",
                "\"TWO_LINES\" = \"Hello\\nWorld\";\n"
                "\"SAME\" = \"first\";\n"
                "\"SAME\"= \"second\";\n"
                "KEY=value\n"
                "\"WEB\" = \"see http://example.org\";\n"
                "\"BLOCK\" = \"a /* b\";\n"
                "\"EMPTY\" = \"\";\n"
                "no equals sign here\n"
                "\t\"TABS\"\t=\t\"tabbed\";\t\n"
                "\"DOS\" = \"crlf\";\r\n"
                "\"QUOTES\" = \"\"\"in \"quoted\" out\"\";;\n"
                "\"PLACEHOLDER\" = \"Level %02d\";\n"
                "\"UTF8\" = \"Niveau \xC3\xA9t\xC3\xA9\";\n"
                "LAST = end");
    struct Case {
        const char* key;
        const char* expected;
    };
    // "KEY=value" defines KE, not KEY. Lines with a slash-star, an empty value or no equals sign
    // define nothing. Quotes inside QUOTES' value are kept.
    const Case cases[] = {
        {"TWO_LINES", "Hello\nWorld"},
        {"SAME", "first"},  // the first definition wins; both spellings define one key
        {"KE", "value"},    // the character before "=" never belongs to the key
        {"KEY", "KEY"},
        {"WEB", "WEB"},  // a line with two slashes is a comment
        {"BLOCK", "BLOCK"},
        {"EMPTY", "EMPTY"},  // an empty value shows the key
        {"TABS", "tabbed"},
        {"DOS", "crlf"},  // a CR before the LF is not part of the value
        {"QUOTES", "in \"quoted\" out"},
        {"PLACEHOLDER", "Level %02d"},
        {"UTF8", "Niveau \xC3\xA9t\xC3\xA9"},
        {"LAST", "end"},  // the last line keeps its last character without a final LF
        {"UNKNOWN", "UNKNOWN"},
    };
    // Missing keys answer the key itself, as UNKNOWN shows.
    for (const Case& c : cases) EXPECT_STREQ(localize(c.key, ""), c.expected) << c.key;
}

TEST_F(LocalizationTest, KeepsTheLastCharacterAndDropsOnlyOneFinalLineBreak) {
    // The blank line in the middle defines nothing and does not stop parsing. The last line keeps
    // its y and loses only its LF.
    addResource("Localized_en", "\"A\" = \"x\";\n\nB = y\n");
    EXPECT_STREQ(localize("A", ""), "x");
    EXPECT_STREQ(localize("B", ""), "y");
}

TEST_F(LocalizationTest, MissingOrEmptyFileAnswersKeysAndIsReadOncePerReset) {
    struct Case {
        const char* name;
        bool write;
        const char* bytes;
    };
    const Case cases[] = {{"missing", false, ""},
                          {"empty", true, ""},
                          {"only a line break", true, "\n"},
                          {"only comments", true, "// \"A\" = \"x\";\n"}};
    // A missing file, an empty file, a lone LF and a file of comments behave alike: every key
    // answers itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetLocalization();
        if (c.write) addResource("Localized_en", c.bytes);
        testing::internal::CaptureStdout();
        EXPECT_STREQ(localize("A", ""), "A");
        EXPECT_STREQ(localize("B", ""), "B");
        const std::string log = testing::internal::GetCapturedStdout();
        // Two lookups print one line that names the file, so the failed load is not tried again
        // before the next reset.
        EXPECT_EQ(countLines(log), 1) << log;
        EXPECT_NE(log.find("Localized_en"), std::string::npos) << log;
    }

    // A file that appears later is read after the next reset, not before.
    addResource("Localized_en", "\"A\" = \"found\";\n");
    EXPECT_STREQ(localize("A", ""), "A");
    resetLocalization();
    EXPECT_STREQ(localize("A", ""), "found");
}

TEST_F(LocalizationTest, UnreadableFileIsReportedLikeAMissingOne) {
    // A directory under the file's name opens but is no regular file.
    addResource("Localized_en/inside", "x");
    testing::internal::CaptureStdout();
    EXPECT_STREQ(localize("A", ""), "A");
    EXPECT_STREQ(localize("A", ""), "A");
    // The second lookup prints nothing more: an unreadable file counts as loaded, like a missing
    // one.
    EXPECT_EQ(countLines(testing::internal::GetCapturedStdout()), 1);
}

TEST_F(LocalizationTest, LanguageChangeTakesEffectAtTheNextResetOnly) {
    addResource("Localized_en", "\"HELLO\" = \"Hello\";\n");
    addResource("Localized_fr", "\"HELLO\" = \"Bonjour\";\n");
    addResource(
        "Localized_hi",
        "\"HELLO\" = \"\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87\";\n");
    int language = 0;
    setLocalizationLanguageSource([&language] { return language; });

    EXPECT_STREQ(localize("HELLO", ""), "Hello");
    // Entries are already loaded, so index 3 only takes effect at the next reset, which reads the
    // fr file.
    language = 3;
    EXPECT_STREQ(localize("HELLO", ""), "Hello");
    resetLocalization();
    EXPECT_STREQ(localize("HELLO", ""), "Bonjour");
    language = 15;
    resetLocalization();
    EXPECT_STREQ(localize("HELLO", ""),
                 "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87");
    // Indexes outside 0..15 fall back to the English file.
    for (int outOfRange : {-1, 16, 1000}) {
        language = outOfRange;
        resetLocalization();
        EXPECT_STREQ(localize("HELLO", ""), "Hello") << outOfRange;
    }
}

TEST_F(LocalizationTest, FileNamesFollowTheLanguageTable) {
    const char* expected[] = {"Localized_en", "Localized_zh_CN", "Localized_zh_TW", "Localized_fr",
                              "Localized_it", "Localized_ge",    "Localized_sp",    "Localized_ru",
                              "Localized_ko", "Localized_jp",    "Localized_pt_PT", "Localized_pt_BR",
                              "Localized_nl", "Localized_tr",    "Localized_ar",    "Localized_hi"};
    for (int i = 0; i < 16; ++i) EXPECT_STREQ(localizationFileName(i), expected[i]);
    // Both bounds fall back to index 0's name.
    EXPECT_STREQ(localizationFileName(-1), "Localized_en");
    EXPECT_STREQ(localizationFileName(16), "Localized_en");
}

}  // namespace
