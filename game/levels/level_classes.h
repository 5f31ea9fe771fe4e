// The level classes, one per level number (level_01.cpp ...). Each builds its level's entries in
// order on top of Level, then runs its own script every frame. Programs that build levels by
// number (the game, the runner, the replay tools) register them once at start.
#pragma once

class Level;

void registerLevelClasses();

// The makers, one per level class.
Level* makeLevel01(int n);
Level* makeLevel02(int n);
Level* makeLevel03(int n);
Level* makeLevel04(int n);
Level* makeLevel05(int n);
Level* makeLevel06(int n);
Level* makeLevel07(int n);
Level* makeLevel08(int n);
Level* makeLevel09(int n);
Level* makeLevel10(int n);
Level* makeLevel11(int n);
Level* makeLevel12(int n);
Level* makeLevel13(int n);
Level* makeLevel14(int n);
