// The scenery's object kinds (water, stars, pits, pads, stairs, conveyors, switches, doors, key
// doors) for the level's kind table.
#pragma once

#include <map>
#include <string>

#include "game/level/object_kinds.h"

void registerSceneryKinds(std::map<std::string, ObjectMaker>& kinds);
