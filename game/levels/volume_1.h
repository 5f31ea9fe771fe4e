// The level classes of volume 1 (levels 1-15): their makers, and the call that registers them.
#pragma once

#include "game/levels/volume_rules.h"

class Level;

void registerVolume1Levels();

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
Level* makeLevel15(int n);

// The rules of volume-1 level n: its own, or the volume's.
const LevelRules& volume1Rules(int n);
const LevelRules& level01Rules();
const LevelRules& level02Rules();
const LevelRules& level03Rules();
const LevelRules& level04Rules();
const LevelRules& level05Rules();
const LevelRules& level10Rules();
const LevelRules& level11Rules();
const LevelRules& level12Rules();
