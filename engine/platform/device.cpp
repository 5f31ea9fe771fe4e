/*
 * Keeps one device profile in a function-local optional and builds it from the locale environment
 * variables on first read. getDPI derives the density from that profile once. setProfile and
 * purgeProfile do not clear the cached value, so the profile getDPI first reads fixes the density
 * for the process. splitLocaleIdentifier turns a POSIX or BCP-47-style identifier into language,
 * country and script codes.
 */
#include "engine/platform/device.h"

#include <cctype>
#include <cstdlib>
#include <optional>

namespace gx {

namespace {

std::optional<GxDeviceProfile>& currentProfile() {
    static std::optional<GxDeviceProfile> profile;
    return profile;
}

// -1 means the density has not been computed yet.
int s_cachedDPI = -1;

bool allAlpha(const std::string& s) {
    for (unsigned char c : s)
        if (!std::isalpha(c)) return false;
    // An empty string fails, so an empty locale part is never taken as a code.
    return !s.empty();
}

bool allDigits(const std::string& s) {
    for (unsigned char c : s)
        if (!std::isdigit(c)) return false;
    return !s.empty();
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

int GxDevice::getDPI() {
    // For example, a pad at scale 2 gives 2 x 132 = 264.
    if (s_cachedDPI != -1) return s_cachedDPI;
    const GxDeviceProfile& p = profile();
    // A scale of 0 (unknown) counts as 1.
    const float scale = p.screenScale > 0.0f ? p.screenScale : 1.0f;
    float perPoint = 163.0f;
    if (p.idiom == GxDeviceProfile::kIdiomPad)
        perPoint = 132.0f;
    else if (p.idiom != GxDeviceProfile::kIdiomUnknown && p.idiom != GxDeviceProfile::kIdiomPhone)
        perPoint = 160.0f;
    s_cachedDPI = static_cast<int>(scale * perPoint);
    return s_cachedDPI;
}

const GxDeviceProfile& GxDevice::profile() {
    auto& p = currentProfile();
    if (!p) {
        p.emplace();
        p->preferredLanguage = languageFromEnvironment();
    }
    return *p;
}

void GxDevice::setProfile(const GxDeviceProfile& profile) {
    currentProfile() = profile;
}

void GxDevice::purgeProfile() {
    currentProfile().reset();
}

GxLocaleCodes GxDevice::splitLocaleIdentifier(const std::string& identifier) {
    GxLocaleCodes codes;
    // The encoding and the modifier are cut off: "zh_CN.UTF-8" becomes "zh_CN", and "sr@latin"
    // becomes "sr".
    std::string id = identifier.substr(0, identifier.find_first_of(".@"));
    if (id == "C" || id == "POSIX") return codes;

    std::size_t start = 0;
    bool first = true;
    // The loop uses <= so the part after the last separator is read; an empty id yields one empty
    // part, which fails the letter check and gives empty codes.
    while (start <= id.size()) {
        std::size_t end = id.find_first_of("_-", start);
        if (end == std::string::npos) end = id.size();
        const std::string part = id.substr(start, end - start);
        if (first) {
            if (!allAlpha(part)) return GxLocaleCodes{};
            codes.language = lower(part);
            first = false;
        } else if (part.size() == 4 && allAlpha(part) && codes.script.empty()) {
            codes.script = upper(part.substr(0, 1)) + lower(part.substr(1));
        } else if (((part.size() == 2 && allAlpha(part)) || (part.size() == 3 && allDigits(part))) &&
                   codes.country.empty()) {
            codes.country = upper(part);
        }
        start = end + 1;
    }

    if (codes.language == "zh" && codes.script.empty()) {
        const std::string& c = codes.country;
        if (c == "CN" || c == "SG")
            codes.script = "Hans";
        else if (c == "TW" || c == "HK" || c == "MO")
            codes.script = "Hant";
    }
    return codes;
}

GxLocaleCodes GxDevice::languageFromEnvironment() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string text = value;
        // LANGUAGE is a priority list "fr_FR:en"; only its first entry counts.
        text = text.substr(0, text.find(':'));
        if (text.empty()) continue;
        // Only the first variable that is set decides: a value such as "C" gives empty codes
        // instead of falling through to the next variable.
        return splitLocaleIdentifier(text);
    }
    return GxLocaleCodes{};
}

}  // namespace gx
