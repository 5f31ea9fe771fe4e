// What the engine knows about the machine it runs on: a device profile (user-interface
// idiom, screen scale, first preferred language) and the screen density derived from it.
// The profile comes from the environment; tests substitute their own.
#pragma once

#include <string>

namespace gx {

// A locale split into its codes; an empty code is a missing one.
struct GxLocaleCodes {
    std::string language;  // "zh", "pt"
    std::string country;   // "CN", "BR"
    std::string script;    // "Hans", "Hant"
};

struct GxDeviceProfile {
    static constexpr int kIdiomUnknown = -1;  // the device does not answer the idiom query
    static constexpr int kIdiomPhone = 0;
    static constexpr int kIdiomPad = 1;

    int idiom = kIdiomPad;
    float screenScale = 1.0f;  // pixels per point; 0 when the screen does not say
    GxLocaleCodes preferredLanguage;
    // Interface orientation as the platform numbers it: 1 portrait, 2 portrait upside down,
    // 3 landscape right, 4 landscape left. The game runs in landscape only.
    int interfaceOrientation = 3;
};

class GxDevice {
public:
    // Pixels per inch: screen scale x 132 on a pad, 160 on another known idiom, 163 on a
    // phone or an unknown device. Computed once per process.
    static int getDPI();

    // The current profile; built from the environment on first use.
    static const GxDeviceProfile& profile();
    static void setProfile(const GxDeviceProfile& profile);
    // Forgets the current profile: the next use builds it from the environment again.
    static void purgeProfile();

    // Splits "zh_CN.UTF-8", "pt-BR", "zh-Hans-TW" or "sr@latin" into codes. A Chinese
    // locale without a script takes it from the country: CN and SG mean Simplified, TW,
    // HK and MO Traditional. "C" and "POSIX" name no language.
    static GxLocaleCodes splitLocaleIdentifier(const std::string& identifier);

    // The first preferred language from LANGUAGE (its first entry), LC_ALL, LC_MESSAGES
    // and LANG, in that order; the first one set and not empty wins.
    static GxLocaleCodes languageFromEnvironment();
};

}  // namespace gx
