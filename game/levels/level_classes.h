// The level classes, one per level number (level_01.cpp ...). Each builds its level's entries in
// order on top of Level, then runs its own script every frame. Programs that build levels by
// number (the game, the runner, the replay tools) register them once at start.
#pragma once

void registerLevelClasses();
