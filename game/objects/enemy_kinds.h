// The enemy boxes as object kinds of the level's factories: each is constructed for its entry
// and then builds its body from the same entry.
#pragma once

#include <map>
#include <string>

#include "game/level/object_kinds.h"

void registerEnemyKinds(std::map<std::string, ObjectMaker>& kinds);
