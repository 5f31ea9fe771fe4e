/*
 * Tests GxDevice's static calls for screen density, locale splitting and the preferred language.
 * Density is worked out once per process after setProfile, so the density cases run in forked
 * children, and a separate test shows that a later profile leaves it unchanged. Locale identifiers
 * are split into language, country and script. The preferred language comes from LANGUAGE, LC_ALL,
 * LC_MESSAGES and LANG, tried in that order. The last test relies on the shared reset helper,
 * whose result is expected to be empty, to drop the cached profile.
 */
#include "engine/platform/device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/engine_reset.h"

using gx::GxDevice;
using gx::GxDeviceProfile;
using gx::GxLocaleCodes;

// A zero scale on a pad expects 132, the same as scale 1, and a raw idiom of 5 expects 160.
TEST(Device, DpiFollowsIdiomAndScale) {
    const struct {
        int idiom;
        float scale;
        int dpi;
    } cases[] = {
        {GxDeviceProfile::kIdiomPhone, 2.0f, 326},
        {GxDeviceProfile::kIdiomPad, 2.0f, 264},
        {GxDeviceProfile::kIdiomPad, 1.0f, 132},
        {GxDeviceProfile::kIdiomUnknown, 3.0f, 489},
        {5, 1.0f, 160},
        {GxDeviceProfile::kIdiomPad, 0.0f, 132},
    };
    for (const auto& c : cases) {
        // The density is cached per process, so each case runs in a child process. The child
        // leaves with _exit: exit handlers the GL driver registered when an earlier test of the
        // process opened a window crash in a forked copy, which has none of the driver's threads.
        EXPECT_EXIT(
            {
                GxDeviceProfile profile;
                profile.idiom = c.idiom;
                profile.screenScale = c.scale;
                GxDevice::setProfile(profile);
                _exit(GxDevice::getDPI() == c.dpi ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << "idiom " << c.idiom << " scale " << c.scale;
    }
}

// The first getDPI fixes 326. A pad at scale 1, which gives 132 in a fresh process, set after that
// still reads 326.
TEST(Device, DpiIsComputedOnce) {
    GxDeviceProfile phone;
    phone.idiom = GxDeviceProfile::kIdiomPhone;
    phone.screenScale = 2.0f;
    GxDevice::setProfile(phone);
    EXPECT_EQ(GxDevice::getDPI(), 326);
    GxDeviceProfile pad;
    pad.idiom = GxDeviceProfile::kIdiomPad;
    pad.screenScale = 1.0f;
    GxDevice::setProfile(pad);
    EXPECT_EQ(GxDevice::getDPI(), 326);
}

// The script comes from the country when none is written ("zh_TW" gives Hant). Text after '.' or
// '@' is dropped, and case is normalised ("EN_us" gives en/US). C, POSIX, C.UTF-8 and the empty
// identifier give every field empty.
TEST(Device, SplitsLocaleIdentifiers) {
    const struct {
        const char* id;
        GxLocaleCodes codes;
    } cases[] = {
        {"zh_CN.UTF-8", {"zh", "CN", "Hans"}},
        {"zh_SG", {"zh", "SG", "Hans"}},
        {"zh_TW.Big5", {"zh", "TW", "Hant"}},
        {"zh_HK", {"zh", "HK", "Hant"}},
        {"zh_MO", {"zh", "MO", "Hant"}},
        {"zh-Hant-CN", {"zh", "CN", "Hant"}},
        {"zh", {"zh", "", ""}},
        {"pt_BR.UTF-8", {"pt", "BR", ""}},
        {"es-419", {"es", "419", ""}},
        {"sr_RS@latin", {"sr", "RS", ""}},
        {"EN_us", {"en", "US", ""}},
        {"C", {"", "", ""}},
        {"POSIX", {"", "", ""}},
        {"C.UTF-8", {"", "", ""}},
        {"", {"", "", ""}},
    };
    for (const auto& c : cases) {
        const GxLocaleCodes codes = GxDevice::splitLocaleIdentifier(c.id);
        EXPECT_EQ(codes.language, c.codes.language) << c.id;
        EXPECT_EQ(codes.country, c.codes.country) << c.id;
        EXPECT_EQ(codes.script, c.codes.script) << c.id;
    }
}

TEST(Device, LanguageComesFromTheFirstSetVariableInOrder) {
    const struct {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"fr_FR:de_DE", "it_IT", "es_ES", "ru_RU", "fr"}, {"", "it_IT.UTF-8", "es_ES", "ru_RU", "it"},
        {nullptr, nullptr, "es_ES", "ru_RU", "es"},       {nullptr, "", "", "ru_RU", "ru"},
        {":de", nullptr, nullptr, "ja_JP", "ja"},         {nullptr, nullptr, nullptr, nullptr, ""},
    };
    // Every case sets or unsets all four variables, so no value leaks from the case before. An
    // empty value is skipped, a colon list yields its first entry, and ":de" falls through to
    // LANG.
    for (const auto& c : cases) {
        const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
        const char* values[] = {c.language, c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 4; ++i) {
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        EXPECT_EQ(GxDevice::languageFromEnvironment().language, c.expected) << c.expected;
    }
}

// The reset after every test forgets the profile, so a test that sets the environment's language
// reads that one, not the one an earlier test in the same process saw.
TEST(Device, TheResetAfterATestReadsTheEnvironmentAgainAsAFreshProcessWould) {
    // The process environment outlives this test, so LANGUAGE is saved here and restored at the
    // end.
    const char* was = std::getenv("LANGUAGE");
    const std::optional<std::string> before = was ? std::optional<std::string>(was) : std::nullopt;
    setenv("LANGUAGE", "fr", 1);
    // This first read caches the profile with "fr".
    EXPECT_EQ(GxDevice::profile().preferredLanguage.language, "fr");
    setenv("LANGUAGE", "de", 1);
    // Without the reset the next read would still return the cached "fr", though LANGUAGE now says
    // "de".
    EXPECT_TRUE(kxtest::resetEngineState().empty());
    EXPECT_EQ(GxDevice::profile().preferredLanguage.language, "de");
    if (before)
        setenv("LANGUAGE", before->c_str(), 1);
    else
        unsetenv("LANGUAGE");
}
