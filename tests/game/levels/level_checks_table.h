// The level checks' table: for every level, its fastest searched time (the committed time
// replay's winning level time, which the replay test holds it to) and which checks it is still
// known to fail. This is the one place that lists known failures: it shrinks as levels are
// redesigned, and a level leaves it when it passes the check.
#pragma once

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
    {43, 19.883f, 0},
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
    {55, 16.283f, 0},
    {56, 16.167f, 0},
    {57, 9.900f, 0},
    {58, 23.900f, 0},
    {59, 22.350f, 0},
    {60, 54.716f, 0},
    {61, 15.283f, 0},
    {62, 10.550f, 0},
    {63, 27.166f, 0},
    {64, 19.183f, 0},
    {65, 29.833f, 0},
    {66, 10.917f, 0},
    {67, 18.733f, 0},
    {68, 28.783f, 0},
    {69, 22.000f, 0},
    {70, 10.217f, 0},
    {71, 20.033f, 0},
    {72, 25.016f, 0},
    {73, 23.250f, 0},
    {74, 23.466f, 0},
    {75, 41.883f, 0},
}};
// clang-format on

inline const LevelCheckRow& levelChecks(int level) {
    return kLevelChecks[static_cast<size_t>(level - 1)];
}

// Gates that an improvised continuation of the normal replay still walks round (the gate bypass
// check, tests/game/levels/gate_bypass.h), each with why it is listed. The check still plays a
// listed gate and fails once none of its continuations wins, so the list stays true.
struct WalkedRoundGate {
    int level;
    const char* entries;  // the gate's entries, space-separated, as its gate line names them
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
// Starts at which an idle ball is still lost within 5 s and no enemy is meant to ambush it.
constexpr std::array<ListedCheckPoint, 0> kIdleStartsLost = {};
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
