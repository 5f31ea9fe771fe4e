// A replay: which level to play and how (mode, check-point, random seed, ball skin) and the
// player's input, run-length coded as left/right/jump states, one state per 1/60 s frame.
//
//   krullex4-replay 1
//   level 3
//   mode normal            (or "time")
//   checkpoint 0
//   seed 7
//   skin 1
//   input
//   120 R                  (frames, then any of L R J, or "-" for nothing held)
//   20 RJ
#pragma once

#include <string>
#include <vector>

#include "game/core/game_mode.h"

struct ControlState {
    bool left = false;
    bool right = false;
    bool jump = false;
    bool operator==(const ControlState& o) const {
        return left == o.left && right == o.right && jump == o.jump;
    }
};

struct ReplayRun {
    int frames = 0;
    ControlState state;

    // As a replay file writes it: "60 RJ", "120 -" for no key.
    std::string toText() const;
};

// How far a less exact hand moves the start of an input run, either way (Replay::withTimingNoise).
constexpr int kTimingNoiseFrames = 6;

struct Replay {
    int level = 1;
    int mode = kModeNormal;  // a GameMode
    int checkPoint = 0;
    unsigned seed = 1;
    int skin = 1;
    std::vector<ReplayRun> runs;

    int frameCount() const;
    // The held state at frame f (0-based); nothing held past the end.
    ControlState inputAt(int frame) const;
    // Appends a frame, merging with the last run when the state is the same.
    void append(const ControlState& state, int frames = 1);
    // A copy played by a less exact hand: the start of every run that starts at or after
    // `fromFrame` moved by a seeded draw of up to `maxShift` frames either way. A run keeps at least
    // one frame and the order of the runs, no start moves before `fromFrame`, and the input ends
    // where it ended (or just after the last run's moved start).
    Replay withTimingNoise(unsigned noiseSeed, int maxShift, int fromFrame) const;

    std::string toText() const;
    // False with a message naming the line on malformed text.
    static bool parse(const std::string& text, Replay* out, std::string* error);
    static bool load(const std::string& path, Replay* out, std::string* error);
};
