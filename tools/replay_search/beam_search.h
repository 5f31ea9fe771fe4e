// The coordinator of the search: a beam of level states, each held by a waiting simulation
// process. Every generation tries each input segment from each state of the beam (a forked copy
// plays it), keeps the best distinct states by progress, and stops at the first run that reaches
// the goal. Results are gathered before anything is chosen, and ties go to the lower candidate
// number, so the outcome depends only on the arguments, never on which process finished first.
//
// A greedy beam can run into a dead end: every state it kept took the quick way past something
// the level needs later (jumped over the crate that was to be the step up a cliff). When the best
// progress stops growing, every run is lost, or the frame limit comes, the search goes back to
// where the current section began (its last check-point or leap of progress, such as a blow to
// a boss) and searches it again with a wider beam that keeps
// the states still moving forward ahead of those that stopped, and holds at most a few states per
// arrangement of the level's other movable bodies, so that runs that moved things differently
// live side by side. Past the point where it stalled it narrows to the normal beam again.
//
// In a boss fight the beam also holds the best state of each part of the room, so that a state
// keeping out of the boss's way outlives the greedy ones the boss hits, and a pause as long as
// the boss's round is not taken for a stall.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/level/replay.h"

namespace search {

struct SearchOptions {
    int jobs = 4;       // segments played at the same time
    int beamWidth = 6;  // states kept per generation
    int segmentFrames = 15;
    int maxFrames = 0;      // give up after this many frames (0: from the level's target time)
    int retries = 2;        // wider searches of a section where the search stalled
    int stallFrames = 240;  // no better progress for this long is a stall
    // Input played before the search begins (an opening written by hand: a wait at a bank for a
    // barge, a climb back to the left that no ranking by progress would choose); the search goes
    // on from where it leaves the level, and a section searched again never goes back into it.
    std::vector<ReplayRun> prefix;
    // The beam also keeps its best state that has held nothing for at most this many frames (0:
    // none), so a wait at a bank for a barge or lift outlives runs that go on and fall.
    int waitFrames = 0;
    bool verbose = false;
};

struct SearchResult {
    bool found = false;
    Replay replay;
    std::string message;  // why nothing was found, or what was found
    int generations = 0;
    long candidates = 0;
};

// `header` names the level, mode, check-point, seed and skin. `startRoot` is run in a forked
// child to start the root simulation (it connects to the given socket name).
SearchResult beamSearch(const Replay& header, const SearchOptions& options,
                        const std::function<void(const std::string& socket)>& startRoot);

}  // namespace search
