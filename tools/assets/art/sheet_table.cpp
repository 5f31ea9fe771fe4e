// How the game creates each sheet's texture: the pixel format and whether the colours are
// premultiplied. PVRTC is not available on Mesa, so the sheets the game would compress that way
// are written as uncompressed RGBA8888.
#include <cstdio>
#include <set>

#include "tools/assets/art/recipes.h"

namespace kxart {
namespace {

// What lookup hands back for a sheet: its pixel format and whether its colours are stored
// premultiplied.
struct Settings {
    PixelFormat format;
    bool premultiplied;
};

// Fills one int into a printf pattern; for example ("Level_%02d", 7) gives "Level_07". The result
// is cut at 31 characters.
std::string numbered(const char* pattern, int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

// True when the name equals the pattern filled with any n from `from` to `to` inclusive. With
// "Level_%02d" and 1..15 it matches Level_01 to Level_15, but not Level_1 or Level_01a.
bool inRange(const std::string& name, const char* pattern, int from, int to) {
    for (int n = from; n <= to; ++n)
        if (name == numbered(pattern, n)) return true;
    return false;
}

bool lookup(const std::string& name, Settings* out) {
    static const std::set<std::string> compressedPremultiplied = {"Menu", "MenuBack", "Select"};
    static const std::set<std::string> compressedStraight = {"Back_01",   "Back_04",   "Level_03a",
                                                             "Level_06a", "Level_07a", "Level_08a"};
    static const std::set<std::string> rgba4444 = {
        "Level",  "MenuButtons", "Volume_04", "Achievements", "AlienBox", "BombBox", "BoomBox",  "Boss_1",
        "Boss_2", "Boss_3",      "Boss_4",    "Boss_5",       "NinjaBox", "RollBox", "TaranBox", "Level_75"};
    static const std::set<std::string> rgba8888 = {
        "LevelGrad", "MenuButtonsGrad", "Volume_01", "Volume_02", "Volume_02a", "Volume_03",
        "Volume_05", "Back_02",         "Back_03",   "Level_01a", "Level_02a",  "Level_03b",
        "Level_04a", "Level_05a",       "Level_06b", "Level_07b", "Level_08b",  "Level_09a",
        "Level_10a", "Level_11a",       "Level_12a", "Level_13a", "Level_14a"};
    static const std::set<std::string> water = {
        "Level_01w", "Level_03w", "Level_05w", "Level_06w", "Level_07w", "Level_09w", "Level_10w",
        "Level_11w", "Level_12w", "Level_13w", "Level_14w", "Level_17w", "Level_18w", "Level_19w",
        "Level_21w", "Level_23w", "Level_24w", "Level_25w", "Level_26w", "Level_28w", "Level_29w"};
    // The first matching branch wins, and out is written only when a branch matches. Level_20
    // reaches the last range and gets premultiplied RGBA8888. Level_30 lies between the ranges and
    // in no set, so out is left untouched and lookup returns false.
    if (compressedPremultiplied.count(name))
        *out = {PixelFormat::RGBA8888, true};
    else if (compressedStraight.count(name) || inRange(name, "Level_%02d", 1, 15))
        *out = {PixelFormat::RGBA8888, false};
    else if (inRange(name, "Level_%02d", 31, 45))
        *out = {PixelFormat::RGB5A1, true};
    else if (rgba4444.count(name) || inRange(name, "Player_%02d", 1, 8))
        *out = {PixelFormat::RGBA4444, true};
    else if (rgba8888.count(name) || water.count(name) || inRange(name, "Level_%02d", 16, 29))
        *out = {PixelFormat::RGBA8888, true};
    else
        return false;
    return true;
}

}  // namespace

bool knownSheet(const std::string& name) {
    Settings s;
    return lookup(name, &s);
}

// Unknown names still get a sheet: lookup leaves these defaults alone, so such a sheet is
// premultiplied RGBA8888.
SheetRecipe makeSheet(const std::string& name) {
    Settings s{PixelFormat::RGBA8888, true};
    lookup(name, &s);
    SheetRecipe sheet;
    sheet.name = name;
    sheet.format = s.format;
    sheet.premultiplied = s.premultiplied;
    return sheet;
}

}  // namespace kxart
