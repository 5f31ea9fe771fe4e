/*
 * Holds the game's constant tables and the lookups over achievement numbers: a target time per
 * level, the achievement identifiers, the sprite-sheet entries, and the effect and particle name
 * lists. The achievement functions take numbers from 1 to kAchievementCount. achievementKind sorts
 * a number into a kind, asking partialAchievementLevels first. achievementNeedsPlay,
 * achievementVolume and achievementTotal then give what a kind uses: whether play earns it, its
 * volume or its target count. The sound code walks each name list up to its closing nullptr and
 * picks a volume's effect list from kVolumeEffects by volume minus one.
 */
#include "game/core/game_tables.h"

// Five rows of fifteen values, 75 in all. The last value of each row is well above the rest of its
// row. A std::array filled with fewer values than its size zero-fills the rest, and more values
// than its size will not compile. So kLevelCount must be at least 75, and any level past the 75th
// would read 0.
const std::array<float, kLevelCount> kTargetTimes = {
    14.7f, 14.1f, 22.0f, 31.1f, 18.8f, 30.5f, 18.0f, 33.3f, 26.1f, 22.3f, 19.5f, 23.0f, 21.0f, 23.1f, 62.3f,
    16.6f, 18.0f, 31.6f, 28.0f, 33.9f, 24.8f, 30.6f, 36.0f, 20.6f, 30.0f, 25.6f, 23.1f, 26.0f, 35.0f, 117.0f,
    12.6f, 13.4f, 13.0f, 12.5f, 17.3f, 14.0f, 16.2f, 25.0f, 14.4f, 16.1f, 22.8f, 19.1f, 23.5f, 19.0f, 73.5f,
    15.5f, 21.7f, 27.9f, 27.1f, 4.0f,  26.5f, 27.6f, 41.1f, 28.2f, 22.9f, 22.2f, 13.8f, 30.0f, 34.3f, 75.7f,
    17.8f, 19.8f, 43.8f, 32.9f, 35.3f, 12.3f, 23.2f, 44.1f, 35.2f, 11.6f, 24.3f, 33.0f, 32.6f, 29.9f, 63.1f,
};

// Read as number n at index n - 1, these entries agree with the switches below. Numbers 14 and 56,
// which achievementVolume gives volume 1, fall on the two episode 1 identifiers. Numbers 59/60 and
// 71/72 fall on the episode 4 and 5 pairs. There are 80 strings, so kAchievementCount must be at
// least 80, and any slot past them would be nullptr.
const std::array<const char*, kAchievementCount> kAchievementIds = {
    "Krullex4Free_Runningjumpstar",  "Krullex4Free_Pitfall",
    "Krullex4Free_Laidout",          "Krullex4Free_Hammerofjustice",
    "Krullex4Free_Riskystar",        "Krullex4Free_Loopofdeath",
    "Krullex4Free_Atablow",          "Krullex4Free_Clever",
    "Krullex4Free_Bossloss",         "Krullex4Free_Goredtodeath",
    "Krullex4Free_Scubaball",        "Krullex4Free_Holdon",
    "Krullex4Free_Farsideofthemoon", "Krullex4Free_Episode1Perfect",
    "Krullex4Free_Episode2Perfect",  "Krullex4Free_Episode3Perfect",
    "Krullex4Free_Assassinball",     "Krullex4Free_Takeoff",
    "Krullex4Free_TheKarateKid",     "Krullex4Free_Giantslalom",
    "Krullex4Free_Megamind",         "Krullex4Free_Swingstar",
    "Krullex4Free_Easyrider",        "Krullex4Free_Thanksbox",
    "Krullex4Free_Naughtyninja",     "Krullex4Free_Halfandhalf",
    "Krullex4Free_Almostdead",       "Krullex4Free_Perfectbalance",
    "Krullex4Free_Disassemblybelt",  "Krullex4Free_Doodlerobot",
    "Krullex4Free_Unduerisk",        "Krullex4Free_Buttontraps",
    "Krullex4Free_Unsafechain",      "Krullex4Free_Deadlythanks",
    "Krullex4Free_Boombox",          "Krullex4Free_Burneddown",
    "Krullex4Free_Mortalblow",       "Krullex4Free_Atfullspeed",
    "Krullex4Free_Topspeed",         "Krullex4Free_Maximumspeed",
    "Krullex4Free_Flawlessvictory",  "Krullex4Free_Boringstars",
    "Krullex4Free_Troublesomestars", "Krullex4Free_Inhumanstars",
    "Krullex4Free_Crazyjumper",      "Krullex4Free_Lawofgravity",
    "Krullex4Free_Showmercy",        "Krullex4Free_Godsmercy",
    "Krullex4Free_Infinitemercy",    "Krullex4Free_Hundredtoone",
    "Krullex4Free_Heartlessness",    "Krullex4Free_Refinementofcruelty",
    "Krullex4Free_Stargazer",        "Krullex4Free_Lodestar",
    "Krullex4Free_Luckystar",        "Krullex4Free_Episode1Champion",
    "Krullex4Free_Episode2Champion", "Krullex4Free_Episode3Champion",
    "Krullex4Free_Episode4Champion", "Krullex4Free_Episode4Perfect",
    "Krullex4Free_Obstaclerace",     "Krullex4Free_Shoveup",
    "Krullex4Free_Slamdunk",         "Krullex4Free_Jumpingrope",
    "Krullex4Free_Slugmarch",        "Krullex4Free_Amazingzigzag",
    "Krullex4Free_Invinciblebox",    "Krullex4Free_Deathray",
    "Krullex4Free_Damngravitation",  "Krullex4Free_Safemoon",
    "Krullex4Free_Episode5Champion", "Krullex4Free_Episode5Perfect",
    "Krullex4Free_Suckerpunch",      "Krullex4Free_Rainyday",
    "Krullex4Free_Bunnyhop",         "Krullex4Free_Luckyball",
    "Krullex4Free_Bigbang",          "Krullex4Free_Perfectsoldier",
    "Krullex4Free_Braveknight",      "Krullex4Free_Walkingonspikes",
};

// The progress achievements (a volume's medals, the bosses) count medals already won; the rest
// come from what happens in a level, which a ball left alone may come by.
bool achievementNeedsPlay(int number) {
    // The range check comes first because achievementKind has none. Without it, 0 or 200 would
    // come back OneShot and count as needing play.
    if (number < 1 || number > kAchievementCount) return false;
    // For example, 53 is Stars and 44 is PartialFlags, so both give true; 14 is VolumePerfect and
    // 9 is Bosses, so both give false.
    switch (achievementKind(number)) {
        case AchievementKind::OneShot:
        case AchievementKind::PartialFlags:
        case AchievementKind::Enemies:
        case AchievementKind::Stars:
            return true;
        default:
            return false;
    }
}

// Returns how many slots are used, and up to three values with unused slots set to zero. For
// example, 39 gives count 2 with 10 and 27, and 40 gives count 3. A count above zero is what makes
// achievementKind answer PartialFlags.
AchievementLevels partialAchievementLevels(int number) {
    switch (number) {
        case 39:
            return {2, {10, 27, 0}};
        case 40:
            return {3, {33, 34, 36}};
        case 41:
            return {3, {15, 30, 45}};
        case 43:
            return {2, {4, 41, 0}};
        case 44:
            return {3, {6, 12, 25}};
        case 46:
            return {3, {10, 24, 42}};
        case 48:
            return {2, {6, 28, 0}};
        case 49:
            return {3, {8, 19, 34}};
        default:
            return {0, {0, 0, 0}};
    }
}

// Only the VolumePerfect and VolumeChampion numbers get a volume, paired so that each volume has
// one of each: 14 and 56 give 1, and 60 and 59 give 4. Every other number gives 0.
int achievementVolume(int number) {
    switch (number) {
        case 14:
        case 56:
            return 1;
        case 15:
        case 57:
            return 2;
        case 16:
        case 58:
            return 3;
        case 60:
        case 59:
            return 4;
        case 72:
        case 71:
            return 5;
        default:
            return 0;
    }
}

// The counts for the Enemies kind (50 to 52: 100, 200, 300) and the Stars kind (53 to 55: 250,
// 500, 750). Every other number gives 0.
int achievementTotal(int number) {
    switch (number) {
        case 50:
            return 100;
        case 51:
            return 200;
        case 52:
            return 300;
        case 53:
            return 250;
        case 54:
            return 500;
        case 55:
            return 750;
        default:
            return 0;
    }
}

// Partial numbers are settled before the switch, so a number in partialAchievementLevels is
// PartialFlags whatever the switch says. Numbers in neither list, out-of-range ones included, fall
// to OneShot.
AchievementKind achievementKind(int number) {
    if (partialAchievementLevels(number).count > 0) return AchievementKind::PartialFlags;
    switch (number) {
        case 14:
        case 15:
        case 16:
        case 60:
        case 72:
            return AchievementKind::VolumePerfect;
        case 56:
        case 57:
        case 58:
        case 59:
        case 71:
            return AchievementKind::VolumeChampion;
        case 9:
            return AchievementKind::Bosses;
        case 70:
            return AchievementKind::BossVolume4;
        case 50:
        case 51:
        case 52:
            return AchievementKind::Enemies;
        case 53:
        case 54:
        case 55:
            return AchievementKind::Stars;
        default:
            return AchievementKind::OneShot;
    }
}

// clang-format off
const std::array<AtlasEntry, 121> kAtlasEntries = {{
    {"Menu", 8, true}, {"MenuBack", 8, true}, {"Select", 8, true},
    {"Back_01", 8, false}, {"Back_04", 8, false},
    {"Level_01", 8, false}, {"Level_02", 8, false}, {"Level_03", 8, false}, {"Level_03a", 8, false},
    {"Level_04", 8, false}, {"Level_05", 8, false}, {"Level_06", 8, false}, {"Level_06a", 8, false},
    {"Level_07", 8, false}, {"Level_07a", 8, false}, {"Level_08", 8, false}, {"Level_08a", 8, false},
    {"Level_09", 8, false}, {"Level_10", 8, false}, {"Level_11", 8, false}, {"Level_12", 8, false},
    {"Level_13", 8, false}, {"Level_14", 8, false}, {"Level_15", 8, false},
    {"Level_31", 7, true}, {"Level_32", 7, true}, {"Level_33", 7, true}, {"Level_34", 7, true},
    {"Level_35", 7, true}, {"Level_36", 7, true}, {"Level_37", 7, true}, {"Level_38", 7, true},
    {"Level_39", 7, true}, {"Level_40", 7, true}, {"Level_41", 7, true}, {"Level_42", 7, true},
    {"Level_43", 7, true}, {"Level_44", 7, true}, {"Level_45", 7, true},
    {"Level", 6, true}, {"MenuButtons", 6, true}, {"Volume_04", 6, true}, {"Achievements", 6, true},
    {"AlienBox", 6, true}, {"BombBox", 6, true}, {"BoomBox", 6, true},
    {"Boss_1", 6, true}, {"Boss_2", 6, true}, {"Boss_3", 6, true}, {"Boss_4", 6, true}, {"Boss_5", 6, true},
    {"NinjaBox", 6, true},
    {"Player_01", 6, true}, {"Player_02", 6, true}, {"Player_03", 6, true}, {"Player_04", 6, true},
    {"Player_05", 6, true}, {"Player_06", 6, true}, {"Player_07", 6, true}, {"Player_08", 6, true},
    {"RollBox", 6, true}, {"TaranBox", 6, true}, {"Level_75", 6, true},
    {"Level_16", 0, true}, {"Level_17", 0, true}, {"Level_18", 0, true}, {"Level_19", 0, true},
    {"Level_20", 0, true}, {"Level_21", 0, true}, {"Level_22", 0, true}, {"Level_23", 0, true},
    {"Level_24", 0, true}, {"Level_25", 0, true}, {"Level_26", 0, true}, {"Level_27", 0, true},
    {"Level_28", 0, true}, {"Level_29", 0, true},
    {"LevelGrad", 0, true}, {"MenuButtonsGrad", 0, true},
    {"Volume_01", 0, true}, {"Volume_02", 0, true}, {"Volume_02a", 0, true}, {"Volume_03", 0, true},
    {"Volume_05", 0, true}, {"Back_02", 0, true}, {"Back_03", 0, true},
    {"Level_01a", 0, true}, {"Level_02a", 0, true}, {"Level_03b", 0, true}, {"Level_04a", 0, true},
    {"Level_05a", 0, true}, {"Level_06b", 0, true}, {"Level_07b", 0, true}, {"Level_08b", 0, true},
    {"Level_09a", 0, true}, {"Level_10a", 0, true}, {"Level_11a", 0, true}, {"Level_12a", 0, true},
    {"Level_13a", 0, true}, {"Level_14a", 0, true},
    {"Level_01w", 0, true}, {"Level_03w", 0, true}, {"Level_05w", 0, true}, {"Level_06w", 0, true},
    {"Level_07w", 0, true}, {"Level_09w", 0, true}, {"Level_10w", 0, true}, {"Level_11w", 0, true},
    {"Level_12w", 0, true}, {"Level_13w", 0, true}, {"Level_14w", 0, true}, {"Level_17w", 0, true},
    {"Level_18w", 0, true}, {"Level_19w", 0, true}, {"Level_21w", 0, true}, {"Level_23w", 0, true},
    {"Level_24w", 0, true}, {"Level_25w", 0, true}, {"Level_26w", 0, true}, {"Level_28w", 0, true},
    {"Level_29w", 0, true},
}};
// clang-format on

const char* const kCommonEffects[] = {
    "pl_angel",  "pl_damage", "pl_jump1",   "pl_jump2",   "pl_jump3", "reset",
    "star",      "pause",     "btn_click1", "checkpoint", "box_boom", "get_achievement",
    "get_medal", "un_pause",  "need_reset", "new_level",  nullptr};

namespace {
// Each list ends in nullptr, which is where forEachEffect stops walking. The names are bare, and
// ".caf" is added when they load. A name such as pl_fall sits in several volumes' lists and is
// loaded or unloaded with whichever volume is in play.
const char* const kVolume1Effects[] = {"pl_drown",   "pl_fall",   "water_splash", "box_grrr",
                                       "box_helmet", "box_drown", "box_fall",     nullptr};
const char* const kVolume2Effects[] = {"pl_drown",          "water_splash", "ninja_kill",
                                       "ninja_punch",       "box_drown",    "circiular_wood_action",
                                       "circular_saw_loop", "door_end",     "door_slide",
                                       "flashlight_blink",  "stick_slide",  nullptr};
const char* const kVolume3Effects[] = {
    "pl_fall", "pl_laser",  "chain", "chain_broke",      "boom", "box_fall", "conveer", "flashlight_blink",
    "laser",   "lift_loop", "press", "red_button_light", nullptr};
const char* const kVolume4Effects[] = {"pl_fall",   "pl_laser",    "box_fall",     "flashlight_blink",
                                       "alien_ray", "gravity",     "laser_off",    "laser_on",
                                       "speed_up",  "teleport_in", "teleport_out", nullptr};
const char* const kVolume5Effects[] = {"boom_angry",    "key_taken", "bullet_fire_1", "bullet_fire_2",
                                       "bullet_fire_3", "boom_boom", "door_open",     nullptr};
}  // namespace

// Looked up by volume minus one after clampedVolume: volume 3 gets kVolume3Effects. The same index
// picks the volume's enemy sheet when resources are unloaded.
const EffectList kVolumeEffects[kVolumeCount] = {kVolume1Effects, kVolume2Effects, kVolume3Effects,
                                                 kVolume4Effects, kVolume5Effects};
// Loaded and unloaded for every boss level. kBoss5Effects is added only when the volume is 5.
const char* const kBossEffects[] = {"boss_damage",    "boss_grrr",  "boss_jump",
                                    "boss_jump_boom", "boss_tired", nullptr};
const char* const kBoss5Effects[] = {"boss5_crash", "boss5_triangle", nullptr};
// preloadCommonEffects creates each of these once after setting the default pixel format to
// RGBA8888, so their textures enter the texture cache in that format.
const char* const kCommonParticles[] = {"stars.plist",       "bubbles.plist",    "beam.plist",
                                        "teleportOut.plist", "teleportIn.plist", nullptr};
