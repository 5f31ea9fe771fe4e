// The machinery's object kinds (platforms, lifts, hammers, trolleys, lasers, blades, emitters)
// for the level's kind table.
#pragma once

#include <map>
#include <string>

#include "game/level/object_kinds.h"

void registerMachineryKinds(std::map<std::string, ObjectMaker>& kinds);
