// The level checks' table: for every level, its fastest searched time (the committed time
// replay's winning level time, which the replay test holds it to) and which checks it is still
// known to fail. This is the one place that lists known failures: it shrinks as levels are
// redesigned, and a level leaves it when it passes the check.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace kxtest {

enum LevelCheck : unsigned {
    kBlindWins = 1,    // a blind input (hold right, jump on a rhythm ...) still wins it
    kNoGate = 2,       // its mechanism has no gate yet, or a gate does not hold the replay back
    kLength = 4,       // its fastest time lies outside 50-90 % of its target time
    kDensity = 8,      // a stretch of the way through wider than a screen holds nothing
    kBossPhases = 16,  // its boss's normal replay skips a state of the fight or hurts it outside one
    kDitherWins = 32,  // a blind input that goes left as well (mashing, backing up, waiting) wins it
};

struct LevelCheckRow {
    int level;
    float fastest;   // seconds
    unsigned known;  // LevelCheck bits it still fails
};

// clang-format off
// The density check counts only what the ball must deal with: the levels it lists have a stretch
// wider than a screen where the ball only rolls up or drops down steps.
constexpr std::array<LevelCheckRow, 75> kLevelChecks = {{
    {1, 12.900f, 0},
    {2, 12.300f, 0},
    {3, 19.533f, 0},
    {4, 22.300f, 0},
    {5, 16.767f, 0},
    {6, 25.550f, 0},
    {7, 15.950f, 0},
    {8, 24.783f, 0},
    {9, 22.050f, 0},
    {10, 19.233f, 0},
    {11, 16.117f, 0},
    {12, 18.167f, 0},
    {13, 16.717f, 0},
    {14, 18.967f, 0},
    {15, 51.249f, 0},
    {16, 14.567f, 0},
    {17, 15.617f, 0},
    {18, 17.517f, 0},
    {19, 21.567f, 0},
    {20, 19.217f, 0},
    {21, 20.400f, 0},
    {22, 21.550f, 0},
    {23, 19.867f, 0},
    {24, 16.467f, 0},
    {25, 22.316f, 0},
    {26, 22.666f, 0},
    {27, 15.767f, 0},
    {28, 18.483f, 0},
    {29, 26.483f, 0},
    {30, 86.871f, 0},
    {31, 11.117f, 0},
    {32, 11.800f, 0},
    {33, 10.467f, 0},
    {34, 10.083f, 0},
    {35, 13.900f, 0},
    {36, 11.283f, 0},
    {37, 13.150f, 0},
    {38, 18.833f, 0},
    {39, 12.083f, 0},
    {40, 14.100f, 0},
    {41, 19.867f, 0},
    {42, 13.800f, 0},
    {43, 20.050f, 0},
    {44, 14.767f, 0},
    {45, 63.883f, 0},
    {46, 13.417f, 0},
    {47, 16.517f, 0},
    {48, 15.950f, 0},
    {49, 24.000f, 0},
    {50, 3.383f, 0},
    {51, 19.450f, 0},
    {52, 19.500f, 0},
    {53, 33.166f, 0},
    {54, 19.883f, 0},
    {55, 16.933f, 0},
    {56, 16.167f, 0},
    {57, 9.900f, 0},
    {58, 23.900f, 0},
    {59, 22.350f, 0},
    {60, 54.716f, 0},
    {61, 15.167f, 0},
    {62, 14.850f, 0},
    {63, 27.166f, 0},
    {64, 19.183f, 0},
    {65, 30.933f, 0},
    {66, 10.883f, 0},
    {67, 18.733f, 0},
    {68, 29.016f, 0},
    {69, 22.000f, 0},
    {70, 9.267f, 0},
    {71, 20.033f, 0},
    {72, 24.966f, 0},
    {73, 23.250f, 0},
    {74, 23.466f, 0},
    {75, 41.883f, 0},
}};
// clang-format on

inline const LevelCheckRow& levelChecks(int level) {
    return kLevelChecks[static_cast<size_t>(level - 1)];
}

// Gates still walked round (the gate bypass check, tests/game/levels/gate_bypass.h): with the gate
// held, the normal replay or an improvised continuation of it wins, or sets a check-point that the
// normal replay sets only once the gate has acted; each with what the check found. The check still
// plays a listed gate and fails once it finds no way round, so the list stays true.
struct WalkedRoundGate {
    int level;
    const char* entries;  // the gate's entries, space-separated, as its gate line names them
    const char* why;
};
constexpr std::array<WalkedRoundGate, 0> kGatesWalkedRound = {};

// A level listed for a check below, with what it still fails.
struct ListedLevel {
    int level;
    const char* what;
};

// Levels that a blind input (right-going or left-going) or the normal replay with a gate held wins
// only with restarts: lost, restarted from the reached check-point (up to kRestarts times, as a
// player retries) and won on a later try. A listed level is still played; its restart wins are
// printed, not failed.
constexpr int kRestarts = 9;
constexpr std::array<ListedLevel, 0> kRestartWins = {};

// Check-points that lie before a gate (the normal replay with that gate held still reaches them)
// and yet, started at with every gate held together, a blind input or the normal replay's input
// from there still wins, each with why. A listed check-point is still played and must still be won.
struct ListedCheckPoint {
    int level;
    int checkPoint;
    const char* why;
};
constexpr std::array<ListedCheckPoint, 0> kCheckPointStartWins = {};

template <class Rows>
const char* listedCheckPoint(const Rows& rows, int level, int checkPoint) {
    for (const ListedCheckPoint& row : rows)
        if (row.level == level && row.checkPoint == checkPoint) return row.why;
    return nullptr;
}

inline const char* checkPointStartWin(int level, int checkPoint) {
    return listedCheckPoint(kCheckPointStartWins, level, checkPoint);
}

// Restart places still amiss (check-point 0 is the level's start): a restart there puts the ball
// or its pole where the placement check says, each with why. A listed place is still checked and
// must still fail; it leaves the list when it passes.
// clang-format off
constexpr std::array<ListedCheckPoint, 0> kRestartPlacesAmiss = {};
// Restart places at which an idle ball is still lost within 10 s and no enemy is meant to ambush it.
constexpr std::array<ListedCheckPoint, 0> kIdleStartsLost = {};
// Check-points taken in another gravity than a restart there gives, so that a loss just after
// them turns gravity for free (or back against the player).
constexpr std::array<ListedCheckPoint, 0> kRestartsInAnotherGravity = {};
// Restart places after which the ball is not wholly on the screen from the first frame, at 4:3
// or 21:9.
constexpr std::array<ListedCheckPoint, 0> kRestartsOutOfView = {};
// clang-format on

// Check-points that play sets (a loss restarts there) from which no committed check-point start
// replay wins yet: neither the search nor a hand-made opening has found a way on from a standing
// ball there. Each is a place to move or a replay still to find; a check-point leaves the list
// when its replay is committed.
// clang-format off
constexpr std::array<ListedCheckPoint, 0> kCheckPointsWithoutStartReplay = {};
// clang-format on

// The tolerance measure: the normal replay, exact up to the frame it first reaches a check-point
// and with the start of every input run after it moved by up to kTimingNoiseFrames either way
// (seeds 1 to kNoisyRuns), from every check-point it reaches. The share of all those runs that win
// must be at least the level's floor: half in volume 1, some in every other level but the boss
// halls (which are not held to it).
constexpr int kNoisyRuns = 20;
constexpr float kToleranceFloorVolume1 = 0.5f;
constexpr float kToleranceFloorOthers = 0.001f;  // any win at all: not none

inline float toleranceFloor(int level) {
    if (level % 15 == 0) return 0.0f;
    return level <= 15 ? kToleranceFloorVolume1 : kToleranceFloorOthers;
}

// Levels whose share of noisy runs that win lies below their floor today, each with its share.
struct BelowToleranceFloor {
    int level;
    float share;
};
constexpr std::array<BelowToleranceFloor, 0> kBelowToleranceFloor = {};

// The tolerance of a restart: the wins of kNoisyRuns copies of a check-point's committed start
// replay (level_NN_checkK.replay), each input run's start moved by up to kTimingNoiseFrames either
// way from its first frame (the runner's --noise SEED --noise-from 0), for every place a restart
// can put the ball. Each must reach its floor, a tenth of its level's own figure (the normal
// replay's copies noisy from the start) and at least one: max(1, ceil(2 * level wins / 20)). A
// check-point below it has its why; the check holds every figure to what it measures.
struct CheckPointTolerance {
    int level;
    int checkPoint;
    int wins;         // of kNoisyRuns
    const char* why;  // below its floor: why; else null
};

inline int checkPointToleranceFloor(int levelWins) {
    return std::max(1, (2 * levelWins + kNoisyRuns - 1) / kNoisyRuns);
}

// The figures as measured; a check-point below its floor says how its noisy copies ended.
// clang-format off
constexpr std::array<CheckPointTolerance, 170> kCheckPointTolerances = {{
    {1, 1, 14, nullptr},
    {1, 2, 20, nullptr},
    {2, 1, 11, nullptr},
    {2, 2, 20, nullptr},
    {3, 1, 11, nullptr},
    {3, 2, 20, nullptr},
    {4, 1, 6, nullptr},
    {4, 2, 6, nullptr},
    {4, 3, 20, nullptr},
    {5, 1, 19, nullptr},
    {5, 2, 20, nullptr},
    {6, 1, 20, nullptr},
    {6, 2, 20, nullptr},
    {7, 1, 3, nullptr},
    {7, 2, 20, nullptr},
    {8, 1, 9, nullptr},
    {8, 2, 12, nullptr},
    {8, 3, 20, nullptr},
    {9, 1, 20, nullptr},
    {9, 2, 20, nullptr},
    {10, 1, 19, nullptr},
    {10, 2, 20, nullptr},
    {10, 3, 20, nullptr},
    {11, 1, 20, nullptr},
    {11, 2, 20, nullptr},
    {12, 1, 9, nullptr},
    {12, 2, 20, nullptr},
    {13, 1, 5, nullptr},
    {13, 2, 17, nullptr},
    {14, 1, 3, nullptr},
    {14, 2, 19, nullptr},
    {15, 1, 2, nullptr},
    {15, 2, 20, nullptr},
    {16, 1, 20, nullptr},
    {17, 1, 20, nullptr},
    {17, 2, 20, nullptr},
    {18, 1, 2, nullptr},
    {18, 2, 17, nullptr},
    {19, 1, 6, nullptr},
    {19, 2, 20, nullptr},
    {20, 1, 20, nullptr},
    {20, 2, 20, nullptr},
    {21, 1, 4, nullptr},
    {21, 2, 20, nullptr},
    {22, 1, 9, nullptr},
    {22, 2, 19, nullptr},
    {23, 1, 6, nullptr},
    {23, 2, 16, nullptr},
    {24, 1, 2, nullptr},
    {24, 2, 15, nullptr},
    {25, 1, 7, nullptr},
    {25, 2, 11, nullptr},
    {26, 1, 6, nullptr},
    {26, 2, 5, nullptr},
    {27, 1, 3, nullptr},
    {27, 2, 1, nullptr},
    {28, 1, 4, nullptr},
    {28, 2, 9, nullptr},
    {29, 1, 4, nullptr},
    {29, 2, 14, nullptr},
    {30, 1, 16, nullptr},
    {30, 2, 11, nullptr},
    {31, 1, 18, nullptr},
    {32, 1, 7, nullptr},
    {33, 1, 20, nullptr},
    {34, 1, 15, nullptr},
    {35, 1, 20, nullptr},
    {36, 1, 18, nullptr},
    {37, 1, 6, nullptr},
    {38, 1, 9, nullptr},
    {39, 1, 14, nullptr},
    {40, 1, 16, nullptr},
    {41, 1, 7, nullptr},
    {42, 1, 1, nullptr},
    {43, 1, 20, nullptr},
    {44, 1, 1, nullptr},
    {45, 1, 20, nullptr},
    {45, 2, 20, nullptr},
    {46, 1, 2, nullptr},
    {46, 2, 20, nullptr},
    {47, 1, 20, nullptr},
    {47, 2, 14, nullptr},
    {48, 1, 6, nullptr},
    {48, 2, 20, nullptr},
    {49, 1, 1, nullptr},
    {49, 2, 3, nullptr},
    {50, 1, 20, nullptr},
    {51, 1, 10, nullptr},
    {51, 2, 19, nullptr},
    {52, 1, 3, nullptr},
    {52, 2, 20, nullptr},
    {53, 1, 9, nullptr},
    {53, 2, 4, nullptr},
    {53, 3, 16, nullptr},
    {53, 4, 15, nullptr},
    {53, 5, 20, nullptr},
    {54, 1, 4, nullptr},
    {54, 2, 14, nullptr},
    {54, 3, 4, nullptr},
    {55, 1, 14, nullptr},
    {55, 2, 14, nullptr},
    {55, 3, 20, nullptr},
    {56, 1, 8, nullptr},
    {56, 2, 20, nullptr},
    {57, 1, 13, nullptr},
    {58, 1, 3, nullptr},
    {58, 2, 6, nullptr},
    {58, 3, 19, nullptr},
    {59, 1, 10, nullptr},
    {59, 2, 12, nullptr},
    {59, 3, 11, nullptr},
    {59, 4, 11, nullptr},
    {60, 1, 1, nullptr},
    {60, 2, 0, "below 1: 7 lost, 13 stalled, 0 not home 8 s after the exact replay"},
    {61, 1, 15, nullptr},
    {61, 2, 16, nullptr},
    {61, 3, 18, nullptr},
    {61, 4, 18, nullptr},
    {62, 1, 7, nullptr},
    {63, 1, 8, nullptr},
    {63, 2, 16, nullptr},
    {64, 1, 2, nullptr},
    {64, 2, 1, nullptr},
    {64, 3, 3, nullptr},
    {64, 4, 3, nullptr},
    {65, 1, 16, nullptr},
    {65, 2, 16, nullptr},
    {65, 3, 17, nullptr},
    {65, 4, 14, nullptr},
    {66, 1, 17, nullptr},
    {67, 1, 2, nullptr},
    {67, 2, 5, nullptr},
    {67, 3, 20, nullptr},
    {68, 1, 17, nullptr},
    {68, 2, 17, nullptr},
    {68, 3, 15, nullptr},
    {68, 4, 17, nullptr},
    {68, 5, 3, nullptr},
    {68, 6, 9, nullptr},
    {68, 7, 19, nullptr},
    {69, 1, 20, nullptr},
    {69, 2, 20, nullptr},
    {69, 3, 20, nullptr},
    {69, 4, 20, nullptr},
    {69, 5, 18, nullptr},
    {70, 1, 6, nullptr},
    {71, 1, 10, nullptr},
    {71, 2, 11, nullptr},
    {71, 3, 5, nullptr},
    {71, 4, 16, nullptr},
    {71, 5, 13, nullptr},
    {71, 6, 14, nullptr},
    {71, 7, 16, nullptr},
    {72, 1, 6, nullptr},
    {72, 2, 11, nullptr},
    {72, 3, 10, nullptr},
    {72, 4, 20, nullptr},
    {72, 5, 19, nullptr},
    {73, 1, 2, nullptr},
    {73, 2, 14, nullptr},
    {73, 3, 11, nullptr},
    {73, 4, 19, nullptr},
    {73, 5, 20, nullptr},
    {74, 1, 8, nullptr},
    {74, 2, 10, nullptr},
    {74, 3, 8, nullptr},
    {74, 4, 5, nullptr},
    {74, 5, 9, nullptr},
    {75, 1, 14, nullptr},
    {75, 2, 3, nullptr},
}};
// clang-format on

inline const CheckPointTolerance* checkPointTolerance(int level, int checkPoint) {
    for (const CheckPointTolerance& row : kCheckPointTolerances)
        if (row.level == level && row.checkPoint == checkPoint) return &row;
    return nullptr;
}

template <class Rows>
bool listed(const Rows& rows, int level) {
    for (const auto& row : rows)
        if (row.level == level) return true;
    return false;
}

inline std::string gateEntries(const std::vector<std::string>& entries) {
    std::string names;
    for (const std::string& name : entries) names += (names.empty() ? "" : " ") + name;
    return names;
}

inline bool gateWalkedRound(int level, const std::string& entries) {
    for (const WalkedRoundGate& g : kGatesWalkedRound)
        if (g.level == level && entries == g.entries) return true;
    return false;
}

}  // namespace kxtest
