// The coordinator of the search: a beam of level states, each held by a waiting simulation
// process. Every generation tries each input segment from each state of the beam (a forked copy
// plays it), keeps the best distinct states by progress, and stops at the first run that reaches
// the goal. Results are gathered before anything is chosen, and ties go to the lower candidate
// number, so the outcome depends only on the arguments, never on which process finished first.
#pragma once

#include <functional>
#include <string>

#include "game/level/replay.h"

namespace search {

struct SearchOptions {
    int jobs = 4;          // segments played at the same time
    int beamWidth = 8;     // states kept per generation
    int segmentFrames = 12;
    int maxFrames = 0;     // give up after this many frames (0: from the level's target time)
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
