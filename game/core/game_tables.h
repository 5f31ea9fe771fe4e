// The game's constant tables: time-attack targets, achievement identifiers, the progress kind
// of each achievement, the sprite-sheet texture settings, and the sound and particle lists
// loaded per volume.
#pragma once

#include <array>
#include <cstddef>

inline constexpr int kLevelCount = 75;
inline constexpr int kLevelsPerVolume = 15;
inline constexpr int kVolumeCount = 5;
inline constexpr int kAchievementCount = 80;
inline constexpr int kSkinCount = 8;
inline constexpr int kLanguageCount = 16;

// The volume (1 to 5) of a level number; numbers outside 1-75 fall into the nearest volume.
inline constexpr int volumeOfLevelNumber(int level) {
    return level >= 76 ? kVolumeCount : level < 1 ? 1 : (level - 1) / kLevelsPerVolume + 1;
}
// The last level of each volume is its boss's.
inline constexpr bool isBossLevelNumber(int level) {
    return level % kLevelsPerVolume == 0;
}

// A conveyor belt's moving strip, frame "conveer", in frame points: the belt's visible span and
// the travel after which the strip jumps back. The strip reaches one travel beyond the span on
// either side and its arrows repeat a whole number of times per travel, so the jump never shows.
inline constexpr float kBeltSpan = 256.0f;
inline constexpr float kBeltTravel = 118.0f;
inline constexpr int kBeltArrowsPerTravel = 5;

inline constexpr const char* kGameVersion = "1.5.02";
inline constexpr const char* kLeaderboardId = "Krullex4Free_TimeAttack";

// Seconds per level (index = level - 1).
extern const std::array<float, kLevelCount> kTargetTimes;
// Game Center identifiers of achievements 1..80 (index = number - 1).
extern const std::array<const char*, kAchievementCount> kAchievementIds;

// How an achievement's completion is computed.
enum class AchievementKind {
    OneShot,
    PartialFlags,
    VolumePerfect,
    VolumeChampion,
    Bosses,
    BossVolume4,
    Enemies,
    Stars
};
AchievementKind achievementKind(int number);
// Whether an achievement is held back until the player has given input in the level: those a ball
// left alone can come by (lost on spikes time after time, rolled into an enemy or a star).
bool achievementNeedsPlay(int number);
// Levels whose flags make up a partial achievement (count 0 for other kinds).
struct AchievementLevels {
    int count;
    int levels[3];
};
AchievementLevels partialAchievementLevels(int number);
// The volume (1..5) of a volume-perfect or volume-champion achievement, else 0.
int achievementVolume(int number);
// The divisor of an enemies or stars achievement (100, 200, 300, 250, 500, 750), else 0.
int achievementTotal(int number);

// Texture settings of one sprite sheet.
struct AtlasEntry {
    const char* name;
    int pixelFormat;  // GxTexture2D pixel format: 0 RGBA8888, 6 RGBA4444, 7 RGB5A1, 8 PVRTC4
    bool premultipliedAlpha;
};
extern const std::array<AtlasEntry, 121> kAtlasEntries;

// A null-terminated list of effect names (without the "caf" extension).
using EffectList = const char* const*;
extern const char* const kCommonEffects[];
// Index = volume - 1.
extern const EffectList kVolumeEffects[kVolumeCount];
extern const char* const kBossEffects[];
extern const char* const kBoss5Effects[];
extern const char* const kCommonParticles[];
