// The level classes of volume 4 (levels 46-60): their makers, and the call that registers them.
#pragma once

#include <initializer_list>
#include <string>

#include "game/level/level_validator.h"
#include "game/levels/volume_rules.h"

class Level;

void registerVolume4Levels();

Level* makeLevel46(int n);
Level* makeLevel47(int n);
Level* makeLevel48(int n);
Level* makeLevel49(int n);
Level* makeLevel50(int n);
Level* makeLevel51(int n);
Level* makeLevel52(int n);
Level* makeLevel53(int n);
Level* makeLevel54(int n);
Level* makeLevel55(int n);
Level* makeLevel56(int n);
Level* makeLevel57(int n);
Level* makeLevel58(int n);
Level* makeLevel59(int n);
Level* makeLevel60(int n);

// The rules of volume-4 level n: its own, or the volume's.
const LevelRules& volume4Rules(int n);
const LevelRules& level46Rules();
const LevelRules& level47Rules();
const LevelRules& level49Rules();
const LevelRules& level50Rules();
const LevelRules& level51Rules();
const LevelRules& level53Rules();
const LevelRules& level54Rules();
const LevelRules& level55Rules();
const LevelRules& level56Rules();
const LevelRules& level57Rules();
const LevelRules& level58Rules();
const LevelRules& level59Rules();
const LevelRules& level60Rules();
