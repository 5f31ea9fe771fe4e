// The messages between the search's coordinator and its simulations. Every simulation is a
// process that holds one level state; it answers on its own connection (a Unix sequenced-packet
// socket, so each message arrives whole) and forks a copy of itself for every segment of input
// it is asked to try, which is an exact copy-on-write snapshot of the whole level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/level/replay.h"

namespace search {

// A segment tried from a state has a few runs; a state taken up again from the root simulation
// carries the whole input from the start of the run.
constexpr int kMaxSegmentRuns = 8192;

struct SegmentRun {
    int32_t frames = 0;
    uint8_t keys = 0;  // 1 left, 2 right, 4 jump
};

enum CommandOp : int32_t { kExpand = 1, kExit = 2 };

// Coordinator -> simulation. Only the first `runCount` runs are sent (commandSize).
struct Command {
    int32_t op = 0;
    int32_t id = 0;  // the new candidate's number (kExpand)
    int32_t runCount = 0;
    SegmentRun runs[kMaxSegmentRuns];
};

inline size_t commandSize(int runCount) {
    return offsetof(Command, runs) + sizeof(SegmentRun) * static_cast<size_t>(runCount);
}

enum ReportKind : int32_t { kResult = 1, kChildDied = 2 };
enum Status : int32_t { kAlive = 0, kWon = 1, kLost = 2, kRefused = 3, kCrashed = 4 };

// Simulation -> coordinator.
struct Report {
    int32_t kind = kResult;
    int32_t id = 0;
    int32_t status = kAlive;
    int32_t frame = 0;  // frames stepped so far (the winning frame's count when won)
    int32_t checkPoint = 0;
    int32_t checkPoints = 0;
    int32_t timeMedal = -1;
    int32_t missing = 0;
    float x = 0, y = 0, vx = 0, vy = 0;
    float health = 0;
    float levelTime = 0;
    float progress = 0;
    float cpuSeconds = 0;  // processor time this candidate's process used (user and system)
    uint64_t hash = 0;
    // Where the other movable bodies lie (the cells of 1 m that hold the dynamic bodies other
    // than the ball, hashed): states that left a crate in different places differ here.
    uint64_t objects = 0;
    // The level is a boss fight (the boss's hall): the coordinator keeps the beam spread over
    // the room and waits longer before it calls a pause a stall.
    int32_t bossFight = 0;
};

inline uint8_t keysOf(const ControlState& s) {
    return static_cast<uint8_t>((s.left ? 1 : 0) | (s.right ? 2 : 0) | (s.jump ? 4 : 0));
}
inline ControlState stateOf(uint8_t keys) {
    ControlState s;
    s.left = (keys & 1) != 0;
    s.right = (keys & 2) != 0;
    s.jump = (keys & 4) != 0;
    return s;
}

// The abstract socket name of one search (unique per coordinator process).
std::string socketName(int coordinatorPid);
// A connected socket to the coordinator, or -1.
int connectTo(const std::string& name);
// A listening socket, or -1.
int listenOn(const std::string& name);

bool sendAll(int fd, const void* data, size_t size);

}  // namespace search
