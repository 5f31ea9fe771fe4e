// The level classes of volume 5 (levels 61-75): their makers, and the call that registers them.
#pragma once

#include <vector>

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
