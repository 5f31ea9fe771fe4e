// The simulated side of the search: a level built headless in this process, stepped by the
// level runner at 1/60 s. The root simulation builds the level and then serves the coordinator
// at every segment boundary; a verification run plays a finished replay from a fresh build.
#pragma once

#include <string>

#include "game/level/generic_level.h"
#include "game/level/level_runner.h"

namespace search {

struct SimulationSetup {
    std::string levelDirectory;  // level_NN.xml from here; empty: the resource bundle
    std::string bundle;          // resource bundle directory; empty: $KRULLEX4_RESOURCES
    bool useRecipe = false;      // build a generic level from the recipe (a fixture level)
    LevelRecipe recipe;
    bool quiet = true;  // the engine's log lines of the simulations go nowhere
};

// How far a run has come, higher is better: check-points passed, the boss's lost health (and in a
// boss fight the ball's own), and the distance to the next goal (the next check-point, and its
// height when it lies far above the ball; the volume-4 teleport; the boss, or the last boss's
// trigger and key; or the finish line).
float progressOf(Level& level);

// Builds the level the header names (level, mode, check-point, seed, skin; its input is ignored)
// and serves the coordinator on the named socket until told to stop. Never returns.
[[noreturn]] void runRootSimulation(const SimulationSetup& setup, const Replay& header,
                                    const std::string& socket);

// Plays a replay from a fresh build of its level, with the number of check-points the level
// has; false with a message when the setup fails.
bool playReplay(const SimulationSetup& setup, const Replay& replay, RunOutcome* out, int* checkPoints,
                std::string* error);

}  // namespace search
