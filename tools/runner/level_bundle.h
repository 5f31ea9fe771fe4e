// The game's own levels outside the game: the resource bundle installed as the game installs it
// at the medium content scale, a replay host that loads sprite sheets with the game's texture
// settings, and the level maker the runner, the replay search and the level replay test share.
#pragma once

#include <string>

#include "game/level/generic_level.h"
#include "game/level/level_runner.h"

// Points the file lookups at a resource bundle directory (empty: $KRULLEX4_RESOURCES or the
// bundle beside the executable) with the game's search paths, and registers the level classes.
void useLevelBundle(const std::string& bundleDir);

// A replay host whose sheets are loaded, so a level shows (and looks up) its real art.
class BundleReplayHost : public ReplayHost {
public:
    void loadAtlas(const std::string& name) override;
};

// A generic level built from the recipe when one is given (a fixture level keeps its own shape
// even when the game has a class of that number), else the level class of the number, else a
// generic level of nothing but its file's ground rules.
Level* makeRunnerLevel(int level, const LevelRecipe* recipe);
