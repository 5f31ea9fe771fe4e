// The generated localisation files: every language defines all 158 keys the screens look up,
// read through the game's own reader, with the placeholders the screens fill in, and in a
// form that reader takes as written (LF line ends, a final LF, no comment markers).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/files/file_utils.h"
#include "engine/base/text_utils.h"
#include "game/core/localization.h"
#include "tests/game/resources/bundle_dir.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds the 163 keys in a fixed order, which later indexes the English values. The literal list
// gives 49 keys, the credits loop 22, and the volume, ball and achievement loops 5, 7 and 80.
std::vector<std::string> allKeys() {
    std::vector<std::string> keys = {"LEVEL",
                                     "MEDAL_IMPROVED",
                                     "TIME_IMPROVED",
                                     "NEW_BALL_LABEL",
                                     "MUSIC",
                                     "SOUND",
                                     "CONTROLS",
                                     "LANGUAGE",
                                     "OFF",
                                     "ON",
                                     "STANDART",
                                     "INVERTED",
                                     "LANG_NAME",
                                     "PROGRESS",
                                     "ABOUT",
                                     "RESET",
                                     "CLOUD_IOS",
                                     "OPTIONS_AGE_BUTTON",
                                     "VERSION",
                                     "ZTQ_WEB",
                                     "ZTQ_TEAM",
                                     "CHARACTER_TITLE",
                                     "RESET_PROGRESS",
                                     "NO",
                                     "YES",
                                     "QUIT_GAME",
                                     "OFFER_PROGRESS_IOS",
                                     "SYNC_PROGRESS_IOS",
                                     "DO_YOU_LIKE",
                                     "SEND_FEEDBACK",
                                     "SKIN_NEED_SOCIAL",
                                     "SKIN_NEED_ACH",
                                     "SKIN_NEED_RATING",
                                     "ACHIEVEMENTS_TITLE",
                                     "OK",
                                     "NEW_BALL_TITLE",
                                     "NEW_BALL_MESSAGE",
                                     "TRACK_NEWS",
                                     "GET_TSHIRTS",
                                     "VISIT_STORE",
                                     "SELECT_AGE_TITLE",
                                     "SELECT_AGE_BUTTON",
                                     "SAVE_FAILED",
                                     "SAVE_WORKS",
                                     "SAVE_NOT_ON_DISK",
                                     "QUIT_UNSAVED",
                                     "WAITING_UNPLACED",
                                     "TRY_AGAIN",
                                     "QUIT_LOSE"};
    // Each credit yields a _TITLE and a _NAME key. "MUSIC" gives MUSIC_TITLE and MUSIC_NAME, both
    // distinct from the plain MUSIC key above.
    for (const char* credit : {"SUPPORT", "CODE", "ART", "MUSIC", "SOUND", "PRODUCER", "CO_PRODUCER",
                               "QA_MANAGER", "QA_ASSIST", "QA", "LEGAL"}) {
        keys.push_back(std::string(credit) + "_TITLE");
        keys.push_back(std::string(credit) + "_NAME");
    }
    // 32 bytes leaves room for the longest generated name, VOLUME_5_TITLE.
    char name[32];
    for (int v = 1; v <= 5; ++v) {
        std::snprintf(name, sizeof name, "VOLUME_%d_TITLE", v);
        keys.push_back(name);
    }
    for (int b = 2; b <= 8; ++b) {
        // %02d pads to two digits, so b = 7 gives BALL_07.
        std::snprintf(name, sizeof name, "BALL_%02d", b);
        keys.push_back(name);
    }
    for (int a = 1; a <= 80; ++a) {
        // %04d pads to four digits, so a = 12 gives ACH_0012.
        std::snprintf(name, sizeof name, "ACH_%04d", a);
        keys.push_back(name);
    }
    return keys;
}

// Matches may overlap, because each search restarts one byte after the previous hit: "%%" counts
// as two "%".
int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Runs the engine's own UTF-8 check over the whole byte range, with the chars reinterpreted as its
// byte type.
bool validUtf8(const std::string& s) {
    const auto* at = reinterpret_cast<const gx::GxUtf8*>(s.data());
    return gx::gxIsLegalUtf8String(&at, at + s.size());
}

// The key and value of each `"KEY" = "value";` line of a generated file, "\\n" expanded as the
// reader does.
std::map<std::string, std::string> rawEntries(const std::string& bytes) {
    std::map<std::string, std::string> entries;
    // A line without the quoted key-value shape is skipped, not reported. A malformed line
    // therefore shows up as a missing key in the caller's size and per-key checks.
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        const size_t middle = line.find("\" = \"");
        if (line.size() < 8 || line.front() != '"' || middle == std::string::npos ||
            line.compare(line.size() - 2, 2, "\";") != 0)
            continue;
        // For `"OK" = "oui";`, middle is 3, so the value starts at byte 8 and ends two bytes
        // before the end, giving "oui". The key is bytes 1 to 2, "OK".
        std::string value = line.substr(middle + 5, line.size() - 2 - (middle + 5));
        // Each two-character backslash-n becomes one newline, and the next search starts just past
        // the inserted byte.
        for (size_t at = value.find("\\n"); at != std::string::npos; at = value.find("\\n", at + 1))
            value.replace(at, 2, "\n");
        // emplace keeps the first value of a repeated key, so a duplicate leaves the map smaller
        // than the key list.
        entries.emplace(line.substr(1, middle - 1), value);
    }
    return entries;
}

class LocalizationFiles : public ::testing::Test {
protected:
    // Points the engine at the generated bundle and keeps its data and cache directories inside
    // this test's temporary directory.
    void SetUp() override {
        ::setenv("KRULLEX4_RESOURCES", kxtest::bundleDir().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (temp.path() + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (temp.path() + "/cache").c_str(), 1);
    }
    // Clears the localisation state and any language source a test installed, then purges the
    // file-utils and pool-manager singletons. A later test then starts from a fresh load.
    void TearDown() override {
        resetLocalization();
        setLocalizationLanguageSource(nullptr);
        gx::GxFileUtils::purgeFileUtils();
        gx::GxPoolManager::purgePoolManager();
    }
    kxtest::TempDir temp;
};

TEST_F(LocalizationFiles, EveryFileIsPlainUtf8LinesTheReaderTakesAsWritten) {
    // Languages are indices 0 to 15, and localizationFileName gives each one's file in the bundle.
    for (int language = 0; language < 16; ++language) {
        const std::string name = localizationFileName(language);
        SCOPED_TRACE(name);
        const std::string bytes = kxtest::readFile(kxtest::bundleDir() + name);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.back(), '\n');
        EXPECT_EQ(bytes.find('\r'), std::string::npos);
        EXPECT_EQ(bytes.find("//"), std::string::npos);
        EXPECT_EQ(bytes.find("/*"), std::string::npos);
        EXPECT_TRUE(validUtf8(bytes));
        size_t lines = 0;
        // Every newline-ended line must be a key line: it starts with a quote, holds `" = "` and
        // ends in `";`. A blank or comment line would fail these checks.
        for (size_t start = 0; start < bytes.size(); ++lines) {
            const size_t end = bytes.find('\n', start);
            const std::string line = bytes.substr(start, end - start);
            EXPECT_EQ(line.rfind("\"", 0), 0u) << line;
            EXPECT_NE(line.find("\" = \""), std::string::npos) << line;
            EXPECT_EQ(line.substr(line.size() - 2), "\";") << line;
            start = end + 1;
        }
        // One line per key, 163 in all.
        EXPECT_EQ(lines, 163u);
    }
}

TEST_F(LocalizationFiles, EveryLanguageTranslatesAllKeysWithTheirPlaceholders) {
    const std::vector<std::string> keys = allKeys();
    ASSERT_EQ(keys.size(), 163u);
    ASSERT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 163u);
    // Words some languages share with English; everything else must be translated.
    const std::set<std::string> sharedWords = {"OK", "NO", "VERSION", "STANDART", "BALL_07", "ZTQ_WEB"};

    int language = 0;
    // The source reads `language` by reference. Changing the loop variable and calling
    // resetLocalization makes the next localize load that language's file.
    setLocalizationLanguageSource([&language] { return language; });
    std::vector<std::string> english;
    std::set<std::string> languageNames;
    for (language = 0; language < 16; ++language) {
        SCOPED_TRACE(localizationFileName(language));
        resetLocalization();
        const std::map<std::string, std::string> written =
            rawEntries(kxtest::readFile(kxtest::bundleDir() + localizationFileName(language)));
        // Equal sizes mean the file has no keys beyond the list and no repeated key.
        EXPECT_EQ(written.size(), keys.size());
        for (size_t k = 0; k < keys.size(); ++k) {
            const std::string& key = keys[k];
            const std::string value = localize(key.c_str(), "");
            ASSERT_TRUE(written.count(key)) << "no line for " << key;
            EXPECT_FALSE(written.at(key).empty()) << key;
            // The value the game's reader returns must match the raw bytes, with only backslash-n
            // expanded.
            EXPECT_EQ(value, written.at(key)) << "the reader does not take " << key << " as written";
            // Credit names are people's names, so the still-in-English check exempts them.
            const bool isName = key.size() > 5 && key.compare(key.size() - 5, 5, "_NAME") == 0;
            // Only LEVEL carries one %02d. Every other key must carry none.
            EXPECT_EQ(occurrences(value, "%02d"), key == "LEVEL" ? 1 : 0) << key << ": " << value;
            EXPECT_EQ(occurrences(value, "%s"), key == "SKIN_NEED_ACH" || key == "NEW_BALL_MESSAGE" ||
                                                        key == "SAVE_FAILED" || key == "SAVE_NOT_ON_DISK" ||
                                                        key == "QUIT_UNSAVED" || key == "WAITING_UNPLACED"
                                                    ? 1
                                                    : 0)
                << key << ": " << value;
            // The bool converts to 1 or 0. These seven keys hold exactly one '%', their
            // placeholder, and every other key holds none, so no stray '%' reaches the formatter.
            EXPECT_EQ(occurrences(value, "%"), key == "LEVEL" || key == "SKIN_NEED_ACH" ||
                                                   key == "NEW_BALL_MESSAGE" || key == "SAVE_FAILED" ||
                                                   key == "SAVE_NOT_ON_DISK" || key == "QUIT_UNSAVED" ||
                                                   key == "WAITING_UNPLACED")
                << key << ": " << value;
            // English values are stored in key order, so english[k] lines up with keys[k] for
            // every later language.
            if (language == 0) {
                english.push_back(value);
            } else if (!isName && !sharedWords.count(key)) {
                EXPECT_NE(value, english[k]) << key << " is still in English";
            }
        }
        languageNames.insert(localize("LANG_NAME", ""));
    }
    // Each of the 16 languages must give itself a different LANG_NAME.
    EXPECT_EQ(languageNames.size(), 16u);
}

// Code points of a UTF-8 text (the text is known to be valid).
std::vector<unsigned> codePoints(const std::string& s) {
    std::vector<unsigned> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte sets the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
        // otherwise four. 0x3F >> extra masks the lead's payload bits. For "é" (C3 A9), extra is 1
        // and C3 & 0x1F is 3, so (3 << 6) | (A9 & 0x3F) gives 0xE9.
        const size_t extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
        // The i + k bound stops at the end of the string if a sequence is cut short.
        for (size_t k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

TEST_F(LocalizationFiles, TextsDrawnWithTheBitmapFontsStayInItsCharacterSet) {
    // The languages that draw these keys with the bitmap title fonts, whose pages hold Latin-1,
    // Latin Extended-A and Cyrillic.
    const int bitmapLanguages[] = {0, 3, 4, 5, 6, 7, 10, 11, 12, 13};
    const char* const keys[] = {"MUSIC",
                                "SOUND",
                                "CONTROLS",
                                "LANGUAGE",
                                "CLOUD_IOS",
                                "VOLUME_1_TITLE",
                                "VOLUME_2_TITLE",
                                "VOLUME_3_TITLE",
                                "VOLUME_4_TITLE",
                                "VOLUME_5_TITLE",
                                "CHARACTER_TITLE",
                                "OFF",
                                "ON",
                                "STANDART",
                                "INVERTED",
                                "LANG_NAME",
                                "PROGRESS",
                                "ABOUT",
                                "RESET",
                                "OPTIONS_AGE_BUTTON"};
    int language = 0;
    setLocalizationLanguageSource([&language] { return language; });
    // Loads each listed language in turn and checks every listed key in it.
    for (int index : bitmapLanguages) {
        language = index;
        resetLocalization();
        for (const char* key : keys)
            for (unsigned cp : codePoints(localize(key, "")))
                EXPECT_TRUE(cp >= 0x20 && (cp < 0x180 || (cp >= 0x400 && cp < 0x500)))
                    << localizationFileName(index) << " " << key << ": U+" << std::hex << cp;
    }
}

}  // namespace
