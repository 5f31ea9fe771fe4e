// The boss kind of the level's kind table: "BossBox" with the boss number as its number. Each
// boss number is its own class deriving BossBox; makeBoss picks it.
#pragma once

#include <map>
#include <string>

#include "game/level/object_kinds.h"

class BossBox;

void registerBossKinds(std::map<std::string, ObjectMaker>& kinds);

// The boss of that number (1 to 5), built for the level and kept as the level's boss; null for a
// number that has no boss class.
BossBox* makeBoss(Level& level, int number);
// The same boss only constructed (no body, no parts; not the level's) and autoreleased like every
// game object; null for a number that has no boss class.
BossBox* newBoss(Level& level, int number);
