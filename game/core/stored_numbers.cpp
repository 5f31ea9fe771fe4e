#include "game/core/stored_numbers.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstring>
#include <set>

#include "engine/base/files/user_default.h"
#include "engine/base/log.h"
#include "game/core/game_tables.h"

namespace stored {

namespace {

// A key that is a prefix followed by a number of exactly `digits` digits within [first, last].
bool numbered(const std::string& key, const char* prefix, size_t digits, int first, int last) {
    const size_t n = std::strlen(prefix);
    if (key.size() != n + digits || key.compare(0, n, prefix) != 0) return false;
    int value = 0;
    for (size_t i = n; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') return false;
        value = value * 10 + (key[i] - '0');
    }
    return value >= first && value <= last;
}

bool startsWith(const std::string& key, const char* prefix) {
    return key.compare(0, std::strlen(prefix), prefix) == 0;
}

// An achievement's per-level flag: "ach_<achievement>_<level>", two digits each.
bool achievementFlag(const std::string& key) {
    return key.size() == 9 && numbered(key.substr(0, 6), "ach_", 2, 1, kAchievementCount) && key[6] == '_' &&
           numbered(key.substr(6), "_", 2, 1, kLevelCount);
}

// Says once per key that a saved value was out of its range.
void reportOnce(const std::string& key, const std::string& value, const Range& range,
                const std::string& used) {
    static std::set<std::string> reported;
    if (!reported.insert(key).second) return;
    gx::GxLog("saved %s = %s is out of range %" PRId64 "..%" PRId64 "; %s", key.c_str(), value.c_str(),
              range.low, range.high, used.c_str());
}

}  // namespace

bool rangeOf(const std::string& key, Range* range) {
    // Every value of every store file passes here as it is read: most keys are none of these.
    if (key.empty()) return false;
    switch (key[0]) {
        case 'c':
        case 'l':
        case 't':
        case 'k':
        case 'K':
        case 'a':
        case 'i':
        case 'w':
            break;
        default:
            return false;
    }
    Range r{0, 0};
    if (key == "currentLevel") {
        r = {1, kLevelCount + 1};  // one past the last level: every level is done
    } else if (numbered(key, "level_", 2, 1, kLevelCount) ||
               numbered(key, "level_time_", 2, 1, kLevelCount)) {
        r = {0, 3};  // no medal, bronze, silver, gold
    } else if (key == "totalStars" || key == "totalEnemies") {
        r = {0, kCounterCeiling};
    } else if (key == "currentLanguage2") {
        r = {0, kLanguageCount - 1};
    } else if (key == "chrtNum") {
        r = {1, kSkinCount};
    } else if (key == "kx4musicVol" || key == "kx4soundVol") {
        r = {0, 1};
    } else if (key == "Krullex4_player_age") {
        r = {4, 100};  // what the age question offers
    } else if (startsWith(key, "kx4_0_rate_events_")) {
        r = {0, kCounterCeiling};
    } else if (startsWith(key, "kx4_0_rate_time_")) {
        r = {0, kLatestTime};
    } else if (achievementFlag(key) || key == "invertedControl" || key == "iCloud" ||
               key == "wasInTimeMode" || key == "Krullex4_player_age_selected") {
        r = {0, 1};
    } else {
        return false;
    }
    *range = r;
    return true;
}

namespace {

// Every progress key but the skins, which are flags (any other value than 0 unlocks).
bool rangedProgress(const std::string& key) {
    if (key.empty() || (key[0] != 'c' && key[0] != 'l' && key[0] != 't' && key[0] != 'a')) return false;
    return key == "currentLevel" || numbered(key, "level_", 2, 1, kLevelCount) ||
           numbered(key, "level_time_", 2, 1, kLevelCount) || key == "totalStars" || key == "totalEnemies" ||
           achievementFlag(key);
}

}  // namespace

bool progressRank(const std::string& key, int64_t value, int64_t* rank) {
    static const std::set<std::string> skins = {"kx4gold", "kx4social", "kx4black", "kx4basket",
                                                "kx4foot", "kx4berry",  "kx4cover"};
    if (rangedProgress(key)) {
        Range r{};
        rangeOf(key, &r);
        *rank = value >= r.low && value <= r.high ? value : INT64_MIN;
        return true;
    }
    // Most keys are settings: the set of skins is searched only for a key that may be one.
    if (key.compare(0, 3, "kx4") == 0 && skins.count(key) != 0) {
        *rank = value != 0;
        return true;
    }
    return false;
}

namespace {

// Progress out of its range is damaged, and the fallback is used; a setting is brought into its
// range. True when `value` is not what the game uses.
bool judge(const std::string& key, int64_t value, int64_t fallback, int64_t* used) {
    Range r{};
    if (!rangeOf(key, &r)) {
        *used = value;
        return false;
    }
    const bool damaged = rangedProgress(key) && (value < r.low || value > r.high);
    *used = damaged ? std::clamp(fallback, r.low, r.high) : std::clamp(value, r.low, r.high);
    if (*used == value) return false;
    reportOnce(key, std::to_string(value), r,
               (damaged ? "damaged; using " : "using ") + std::to_string(*used));
    return true;
}

}  // namespace

bool acceptable(const std::string& key, double value) {
    Range r{};
    if (!rangeOf(key, &r)) return true;
    const bool fraction = key == "kx4musicVol" || key == "kx4soundVol";
    // NaN fails every comparison, and so every range.
    return value >= static_cast<double>(r.low) && value <= static_cast<double>(r.high) &&
           (fraction || value == std::trunc(value));
}

int64_t readInt64(const std::string& key, int64_t fallback) {
    const int64_t value = gx::GxUserDefault::sharedUserDefault()->getInteger64ForKey(key.c_str(), fallback);
    int64_t used = 0;
    judge(key, value, fallback, &used);
    return used;
}

int readInt(const std::string& key, int fallback, bool* clamped) {
    const int value = gx::GxUserDefault::sharedUserDefault()->getIntegerForKey(key.c_str(), fallback);
    int64_t used = 0;
    const bool changed = judge(key, value, fallback, &used);
    used = std::clamp<int64_t>(used, INT_MIN, INT_MAX);
    if (clamped) *clamped = changed;
    return static_cast<int>(used);
}

float readFloat(const std::string& key, float fallback) {
    const float value = gx::GxUserDefault::sharedUserDefault()->getFloatForKey(key.c_str(), fallback);
    Range r{};
    if (!rangeOf(key, &r)) return std::isfinite(value) ? value : fallback;
    const float low = static_cast<float>(r.low), high = static_cast<float>(r.high);
    const float in = std::clamp(fallback, low, high);
    const float used = std::isnan(value) ? in : std::clamp(value, low, high);
    if (used != value) reportOnce(key, std::to_string(value), r, "using " + std::to_string(used));
    return used;
}

int saturatingIncrement(int total) {
    return std::clamp(total, 0, kCounterCeiling - 1) + 1;
}

}  // namespace stored
