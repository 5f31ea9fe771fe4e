// The gate bypass check's machinery: a level's normal replay, played with a gate held shut, is
// cut before and just after where the held run gets stuck, and from each cut a spread of
// improvised continuations is played (jump mashing, a run-up jump, a hop back and a run, a wait,
// left first). None may win.
//
// The prefix is played once: at each cut the playing process forks one copy of itself per
// continuation (a copy-on-write snapshot of the level at that frame), a few at a time, and every
// copy reports its verdict on a pipe. A continuation is given up as soon as it has clearly failed:
// lost, stalled, or far past the frame the intact replay wins in. So the check costs the
// continuations' useful frames, not the prefixes.
#pragma once

#include <string>
#include <vector>

#include "game/level/level_runner.h"
#include "game/level/replay.h"

namespace kxtest {

struct Continuation {
    std::string name;
    Replay input;     // only its runs count
    int opening = 0;  // frames of backing up or waiting, in which no headway is expected
};

// The spread of improvised continuations, each `frames` long.
std::vector<Continuation> improvisedContinuations(int frames);

// The frames to cut a replay at, before and just after where a run held at a gate made its last
// headway (where `held` was lost, it is cut before the loss).
std::vector<int> cutFrames(const RunOutcome& held, int inputFrames);

// When a continuation has clearly failed, or found a way round. A continuation lost after it set a
// check-point past the one of its cut is restarted from the reached check-point, as a player
// retries, up to `restarts` times, and plays on from there with that check-point's start replay
// (`startReplays[K]`, the way on a player is shown from a restart there; without one its own
// input plays on); each restart counts its headway anew and gives it `framesPerRestart` more
// frames, or the start replay's length and 8 s more. (A restart at the cut's own check-point is a
// check-point start with the gate held, which the level checks play from every check-point
// before a gate.) A continuation that sets check-point `pastGate` or a later one, which the
// normal replay sets only once the gate has acted, has walked round the gate then and there,
// whether or not it goes on to win; so has one that sets a check-point in another gravity than a
// restart there is built with (`restartGravity[K]`, the world's pull; 0: unknown), since a loss
// just after would hand it the other for free.
struct GiveUp {
    int stallFrames = 0;  // no headway for this long after its opening (or its last restart)
    int lastFrame = 0;    // no win by this frame of the run (counted from the level's start)
    int restarts = 0;
    int framesPerRestart = 0;
    int pastGate = 1 << 30;             // the first check-point past the gate (none: never set)
    std::vector<Replay> startReplays;   // by check-point; one without input: none
    std::vector<float> restartGravity;  // by check-point
};

struct Bypass {
    int cut = 0;
    std::string continuation;
    int frames = 0;               // frames of the continuation played until the win or the check-point
    int restarts = 0;             // losses it was restarted after before it won
    int checkPoint = 0;           // the check-point it set past the gate or in another gravity; 0: it won
    bool anotherGravity = false;  // it set `checkPoint` in another gravity than its restart gives
    std::string input;            // the continuation until then, as a replay's input lines
};

// Plays `replay` with `options` (its `held` entries held shut) up to each cut, then every
// continuation from there, at most `jobs` at a time, each until it wins, sets a check-point past
// the gate or `giveUp` says it has failed; `found` gets those that won or set one, in order of
// cut, then frames. False with a message when a process cannot be made.
bool findBypasses(ReplayHost& host, RunOptions options, const Replay& replay, const std::vector<int>& cuts,
                  const std::vector<Continuation>& spread, GiveUp giveUp, int jobs,
                  std::vector<Bypass>* found, std::string* error);

// The cores this process may run on.
int availableCores();

}  // namespace kxtest
