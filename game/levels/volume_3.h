// The level classes of volume 3 (levels 31-45): their makers, and the call that registers them.
#pragma once

#include "game/levels/volume_rules.h"

class Level;

void registerVolume3Levels();

Level* makeLevel31(int n);
Level* makeLevel32(int n);
Level* makeLevel33(int n);
Level* makeLevel34(int n);
Level* makeLevel35(int n);
Level* makeLevel36(int n);
Level* makeLevel37(int n);
Level* makeLevel38(int n);
Level* makeLevel39(int n);
Level* makeLevel40(int n);
Level* makeLevel41(int n);
Level* makeLevel42(int n);
Level* makeLevel43(int n);
Level* makeLevel44(int n);
Level* makeLevel45(int n);

// The rules of volume-3 level n: its own, or the volume's.
const LevelRules& volume3Rules(int n);
const LevelRules& level35Rules();
const LevelRules& level37Rules();
const LevelRules& level39Rules();
const LevelRules& level44Rules();
