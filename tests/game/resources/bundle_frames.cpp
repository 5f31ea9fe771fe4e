/*
 * Builds the tables the bundle art test checks the generated resources against: each sheet's
 * texture settings, the frames the game asks for in each sheet, the groups of sheets that are
 * loaded at the same time, and the frames that keep their pixel size in both graphics sets. The
 * settings and frame tables are built once inside function-local statics and returned by
 * reference. The group and same-pixel lists are rebuilt as new vectors on every call. sheetName
 * and numberedFrames make every numbered name, and sheetsLoadedTogether reads bundleSheets so that
 * it adds only the per-level sheets the table has.
 */
#include "tests/game/resources/bundle_frames.h"

#include <cstdio>

#include "game/core/game.h"

namespace kxtest {

// Formats a printf pattern that takes exactly one int into a 64-byte buffer; snprintf cuts
// anything longer. For example, ("Level_%02d", 7) gives "Level_07" and ("Boss_%d", 3) gives
// "Boss_3".
std::string sheetName(const char* pattern, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

// Builds an inclusive range of four-digit suffixed names: ("medal", 1, 3) gives medal_0001,
// medal_0002, medal_0003. If from is greater than to, the list is empty. The prefix becomes part
// of the format pattern, so it must not contain '%'.
std::vector<std::string> numberedFrames(const std::string& prefix, int from, int to) {
    std::vector<std::string> out;
    for (int n = from; n <= to; ++n) out.push_back(sheetName((prefix + "_%04d").c_str(), n));
    return out;
}

// Each entry holds the pixel-format number and the premultiplied flag that load() in the art test
// applies and then compares with the created texture. The groups below add up to 121 distinct
// names (3+6+15+15+11+5+8+14+17+6+21), which is the count NoFrameNameIsInTwoSheetsLoadedTogether
// expects.
const std::map<std::string, SheetSettings>& bundleSheets() {
    // The lambda runs once, on the first call, and C++11 makes that initialisation thread-safe.
    // Every later call returns the same map.
    static const std::map<std::string, SheetSettings> sheets = [] {
        std::map<std::string, SheetSettings> s;
        // PVRTC in the game's table: written (and so created) as RGBA8888 here.
        for (const char* n : {"Menu", "MenuBack", "Select"}) s[n] = {0, true};
        for (const char* n : {"Back_01", "Back_04", "Level_03a", "Level_06a", "Level_07a", "Level_08a"})
            s[n] = {0, false};
        // Level_01 to Level_15; Level_16 to Level_29 and Level_31 to Level_45 get different
        // settings below.
        for (int i = 1; i <= 15; ++i) s[sheetName("Level_%02d", i)] = {0, false};
        for (int i = 31; i <= 45; ++i) s[sheetName("Level_%02d", i)] = {7, true};
        for (const char* n : {"Level", "MenuButtons", "Volume_04", "Achievements", "AlienBox", "BombBox",
                              "BoomBox", "NinjaBox", "RollBox", "TaranBox", "Level_75"})
            s[n] = {6, true};
        for (int i = 1; i <= 5; ++i) s[sheetName("Boss_%d", i)] = {6, true};
        for (int i = 1; i <= 8; ++i) s[sheetName("Player_%02d", i)] = {6, true};
        for (int i = 16; i <= 29; ++i) s[sheetName("Level_%02d", i)] = {0, true};
        for (const char* n : {"LevelGrad", "MenuButtonsGrad", "Volume_01", "Volume_02", "Volume_02a",
                              "Volume_03", "Volume_05", "Back_02", "Back_03", "Level_01a", "Level_02a",
                              "Level_03b", "Level_04a", "Level_05a", "Level_06b", "Level_07b", "Level_08b"})
            s[n] = {0, true};
        // Makes Level_09a to Level_14a; the %02d is followed by a literal 'a'.
        for (int i = 9; i <= 14; ++i) s[sheetName("Level_%02da", i)] = {0, true};
        for (int i : {1, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 17, 18, 19, 21, 23, 24, 25, 26, 28, 29})
            s[sheetName("Level_%02dw", i)] = {0, true};
        return s;
    }();
    return sheets;
}

namespace {

// Appends names to the end of a list, keeping their order.
void add(std::vector<std::string>& to, const std::vector<std::string>& names) {
    to.insert(to.end(), names.begin(), names.end());
}

// Each button gives two frames, _0001 and _0003, so "play" gives play_0001 and play_0003.
std::vector<std::string> buttons(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const char* n : names) {
        out.push_back(std::string(n) + "_0001");
        out.push_back(std::string(n) + "_0003");
    }
    return out;
}

}  // namespace

// Keys are sheet names and values are frames that spriteFrameByName must resolve to that sheet's
// texture. A sheet without an entry is only required to have at least one frame.
const std::map<std::string, std::vector<std::string>>& requiredFrames() {
    static const std::map<std::string, std::vector<std::string>> frames = [] {
        std::map<std::string, std::vector<std::string>> f;
        f["MenuBack"] = {"back", "back0"};
        f["Menu"] = {"label", "red", "black", "ZTQ_Logo", "engine_logo", "physics_logo", "circle", "achCup"};
        for (int i = 1; i <= 8; ++i) f["Menu"].push_back(sheetName("character_%02d", i));
        f["MenuButtons"] = buttons({"play", "time", "mask", "options", "more", "twetter", "facebook",
                                    "return", "privacy", "arrow", "close", "star"});
        add(f["MenuButtons"], {"shirts", "mood_1", "mood_2", "mood_3", "mood_4", "mood_5", "pressArraw"});
        f["MenuButtonsGrad"] = {"alertDialog", "greenBut", "greyBut"};
        f["Select"] = {"space",      "moon",      "factory",        "treeL0",         "treeL1",
                       "treeL2",     "treeR0",    "treeR1",         "treeR2",         "grass",
                       "bush",       "menuBack5", "circleGrad",     "menuBackStone",  "menuSkull",
                       "menuGround", "menuChain", "menuSpiderNetB", "menuSpiderNetA", "tee0",
                       "tee1",       "levBtn1",   "levBtn2",        "timeCup"};
        add(f["Select"], numberedFrames("medal", 1, 3));
        add(f["Select"], numberedFrames("watch", 1, 3));

        // The reference stays valid while later f[...] calls insert more keys, because std::map
        // insertions never invalidate references to existing elements; v4 and v5 below rely on the
        // same rule.
        auto& level = f["Level"];
        level = {"heart_0001", "heart_0002", "blackHeart_0001", "blackHeart_0002", "checkStick", "star"};
        add(level, numberedFrames("medal", 1, 3));
        add(level, numberedFrames("watch", 1, 3));
        add(level, buttons({"pause", "resume", "reset", "exit", "soundOff", "soundOn", "mover", "jumper"}));
        add(level, numberedFrames("checkFlag", 1, 32));
        add(level, numberedFrames("player", 68, 89));
        add(level, numberedFrames("player", 201, 222));
        add(level, numberedFrames("laserSplash", 1, 4));
        f["LevelGrad"] = {"bar", "grink"};
        f["Achievements"] = numberedFrames("ach", 1, 80);

        // All eight skin sheets get the same ten ranges, 38 frames each. For skin 2, the range {3,
        // 7} gives player_02_0003 to player_02_0007.
        for (int skin = 1; skin <= 8; ++skin) {
            const std::string p = sheetName("player_%02d", skin);
            auto& s = f[sheetName("Player_%02d", skin)];
            for (auto [from, to] : {std::pair{1, 1},
                                    {3, 7},
                                    {20, 20},
                                    {40, 41},
                                    {45, 45},
                                    {90, 95},
                                    {118, 123},
                                    {134, 142},
                                    {147, 150},
                                    {194, 196}})
                add(s, numberedFrames(p, from, to));
        }

        using Ranges = std::initializer_list<std::pair<int, int>>;
        // Captures f by reference so that each call adds every range of a prefix to the named
        // sheet's list.
        auto box = [&](const char* sheet, const char* prefix, Ranges ranges) {
            for (auto [from, to] : ranges) add(f[sheet], numberedFrames(prefix, from, to));
        };
        box("RollBox", "rollBox", {{1, 1}, {39, 45}, {77, 83}, {106, 106}, {132, 146}});
        box("TaranBox", "taranBox", {{1, 1}, {5, 10}, {28, 30}, {106, 106}, {132, 146}, {147, 155}});
        box("NinjaBox", "ninjaBox",
            {{1, 1}, {5, 10}, {28, 30}, {39, 45}, {77, 83}, {106, 106}, {123, 130}, {132, 146}});
        box("AlienBox", "alienBox", {{1, 1}, {5, 10}, {28, 30}, {39, 45}, {77, 83}, {123, 130}, {132, 146}});
        add(f["AlienBox"], numberedFrames("electric", 1, 33));
        // BombBox alone starts at 0, so it also needs bombBox_0000.
        box("BombBox", "bombBox", {{0, 1}, {5, 10}, {28, 30}, {39, 45}, {77, 83}, {123, 130}, {132, 152}});
        box("BoomBox", "boomBox", {{1, 1}, {5, 38}, {39, 45}, {77, 83}, {132, 146}});
        f["BoomBox"].push_back("boomThorn");

        // Frame counts differ by boss: boss 3 has static 1–10, bosses 1, 2 and 4 have static 1–6,
        // and boss 5 has none. Angry runs to 12 for boss 3, 13 for boss 5 and 6 otherwise. Tired
        // 10–19 is absent only for boss 5. Pine runs to 11 for bosses 3 and 5 and to 21 otherwise.
        for (int boss = 1; boss <= 5; ++boss) {
            auto& s = f[sheetName("Boss_%d", boss)];
            const std::string p = sheetName("boss%d_", boss);
            add(s, numberedFrames(p + "base", 1, 6));
            if (boss == 3)
                add(s, numberedFrames(p + "static", 1, 10));
            else if (boss != 5)
                add(s, numberedFrames(p + "static", 1, 6));
            add(s, numberedFrames(p + "angry", 1, boss == 3 ? 12 : boss == 5 ? 13 : 6));
            if (boss != 5) add(s, numberedFrames(p + "tired", 10, 19));
            add(s, numberedFrames(p + "pine", 1, boss == 3 || boss == 5 ? 11 : 21));
        }
        add(f["Boss_5"], {"dangerStones", "stone", "cage", "player_girl_0002"});
        for (auto [from, to] : {std::pair{35, 38}, {67, 69}, {82, 84}, {111, 113}})
            add(f["Boss_5"], numberedFrames("player_girl", from, to));

        f["Volume_02"] = {"bushLev",         "mush1",          "mush2",       "grass",     "land1",
                          "land1a",          "line",           "blade",       "beam",      "door",
                          "buttonHoldRight", "buttonHoldLeft", "buttonRight", "buttonLeft"};
        add(f["Volume_02"], numberedFrames("light", 1, 3));
        f["Volume_03"] = {"chain",      "steelPlank", "sphere",     "conveer",   "conveerWheel",
                          "smallWheel", "bigWheel",   "turrel",     "barrel",    "turrelWheel",
                          "bigButton",  "press",      "pressPatch", "pressBase", "pressRod"};
        auto& v4 = f["Volume_04"];
        v4 = {"teleportOut", "teleportIn",    "decor_5",   "balk110", "laserEmitter", "laserEmitterLeft",
              "laserOff",    "laserOffTimer", "exitLabel", "arrow13", "bossLabel"};
        add(v4, numberedFrames("speedUp", 1, 4));
        add(v4, numberedFrames("gravity", 1, 4));
        add(v4, numberedFrames("decor_1", 1, 8));
        add(v4, numberedFrames("decor_2", 1, 2));
        add(v4, numberedFrames("decor_3", 1, 9));
        add(v4, numberedFrames("decor_4", 1, 11));
        add(v4, numberedFrames("splashRound", 1, 4));
        add(v4, numberedFrames("splashEmitter", 1, 4));
        auto& v5 = f["Volume_05"];
        v5 = {"back5",        "rock5",        "thorn",      "door0",      "door1",      "door2",
              "door1Long",    "door1Middle",  "lock0",      "lock1",      "lock2",      "key0",
              "key1",         "key2",         "steelWheel", "steelCargo", "thornCargo", "frontCargo",
              "emitter_0001", "emitter_0002", "bullet",     "bossLabel"};
        add(v5, numberedFrames("bat", 1, 4));
        // Back_01 to Back_03 carry back1 and back2; Back_04 carries only back1.
        for (int i = 1; i <= 3; ++i) f[sheetName("Back_%02d", i)] = {"back1", "back2"};
        f["Back_04"] = {"back1"};

        // Per-level sheets: the water of each water sheet with its waves, and a few named frames.
        for (int i : {1, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 17, 18, 19, 21, 23, 24, 25, 26, 28, 29}) {
            auto& w = f[sheetName("Level_%02dw", i)];
            w.push_back("water1");
            add(w, numberedFrames("water1", 1, 10));
        }
        add(f["Level_28w"], {"water2"});
        add(f["Level_28w"], numberedFrames("water2", 1, 10));
        add(f["Level_11a"], {"land1a", "land1b"});
        add(f["Level_44"], numberedFrames("fonar", 1, 14));
        // Volume 3 placeholders keep the frame of the sprite+body entries "land1".
        for (int i = 31; i <= 45; ++i) f[sheetName("Level_%02d", i)].push_back("land1");
        return f;
    }();
    return frames;
}

// The first group is the menu. After it comes one group per level, 1 to 75: the shared level
// sheets, the volume's Volume_vv and Boss_v, all eight skins, Volume_02a in volume 2, and Back_vv
// in volumes 1 to 4. Then come the level's own sheets with the suffixes "", a, b and w, each only
// if the table has it. Level 3 gets Level_03, Level_03a, Level_03b and Level_03w, while level 16
// gets Level_16 alone.
std::vector<std::vector<std::string>> sheetsLoadedTogether() {
    std::vector<std::vector<std::string>> groups;
    groups.push_back({"Menu", "MenuBack", "MenuButtons", "MenuButtonsGrad", "Select"});
    const auto& all = bundleSheets();
    for (int n = 1; n <= 75; ++n) {
        const int v = Game::volumeOfLevel(n);
        std::vector<std::string> g = {"Level",
                                      "LevelGrad",
                                      "Achievements",
                                      "RollBox",
                                      "TaranBox",
                                      "NinjaBox",
                                      "BombBox",
                                      "AlienBox",
                                      "BoomBox",
                                      sheetName("Volume_%02d", v),
                                      sheetName("Boss_%d", v)};
        for (int skin = 1; skin <= 8; ++skin) g.push_back(sheetName("Player_%02d", skin));
        if (v == 2) g.push_back("Volume_02a");
        if (v <= 4) g.push_back(sheetName("Back_%02d", v));
        for (const char* suffix : {"", "a", "b", "w"}) {
            std::string own = sheetName("Level_%02d", n) + suffix;
            if (all.count(own)) g.push_back(own);
        }
        groups.push_back(g);
    }
    return groups;
}

// Pairs of sheet and frame whose pixel size must match between the Medium and Large sets. Each
// sheet goes through load(), which calls bundleSheets().at(), so a sheet missing from the table
// throws.
std::vector<std::pair<std::string, std::string>> samePixelFrames() {
    std::vector<std::pair<std::string, std::string>> f = {
        {"MenuBack", "back"},    {"MenuBack", "back0"},    {"Volume_02", "land1"},
        {"Volume_02", "land1a"}, {"Volume_02", "bushLev"}, {"Volume_02", "mush1"},
        {"Volume_02", "mush2"},  {"Volume_02", "grass"},   {"Level_01a", "land1"},
        {"Level_15", "land1"},   {"Level_21", "land2"},    {"Level_21", "laminaria"},
        {"Level_17", "wood1"},   {"Level_44", "top1"},     {"Level_44", "fonar_0007"},
        {"Level_45", "land1"}};
    // back1 comes from Back_01 to Back_04, but back2 only from Back_01 to Back_03, matching
    // requiredFrames.
    for (int i = 1; i <= 4; ++i) f.emplace_back(sheetName("Back_%02d", i), "back1");
    for (int i = 1; i <= 3; ++i) f.emplace_back(sheetName("Back_%02d", i), "back2");
    for (int i = 1; i <= 10; ++i) f.emplace_back("Level_17w", sheetName("water1_%04d", i));
    return f;
}

}  // namespace kxtest
