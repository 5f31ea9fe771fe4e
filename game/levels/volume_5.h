// The level classes of volume 5 (levels 61-75): their makers, and the call that registers them.
#pragma once

#include <vector>

#include "game/levels/volume_rules.h"

class Level;
class LevelRandom;

void registerVolume5Levels();

Level* makeLevel61(int n);
Level* makeLevel62(int n);
Level* makeLevel63(int n);
Level* makeLevel64(int n);
Level* makeLevel65(int n);
Level* makeLevel66(int n);
Level* makeLevel67(int n);
Level* makeLevel68(int n);
Level* makeLevel69(int n);
Level* makeLevel70(int n);
Level* makeLevel71(int n);
Level* makeLevel72(int n);
Level* makeLevel73(int n);
Level* makeLevel74(int n);
Level* makeLevel75(int n);

// Level 67 deals the keys of its doors 2, 3 and 4 anew on every attempt: (2, 3, 4) shuffled with
// the level's seeded random source, so a replay meets the same keys.
std::vector<int> dealLevel67Keys(LevelRandom& random);

// The rules of volume-5 level n: its own, or the volume's.
const LevelRules& volume5Rules(int n);
const LevelRules& level61Rules();
const LevelRules& level62Rules();
const LevelRules& level63Rules();
const LevelRules& level64Rules();
const LevelRules& level65Rules();
const LevelRules& level66Rules();
const LevelRules& level67Rules();
const LevelRules& level68Rules();
const LevelRules& level69Rules();
const LevelRules& level70Rules();
const LevelRules& level71Rules();
const LevelRules& level72Rules();
const LevelRules& level73Rules();
const LevelRules& level74Rules();
const LevelRules& level75Rules();
