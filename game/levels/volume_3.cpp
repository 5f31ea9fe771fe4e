#include "game/levels/volume_3.h"

#include "game/level/level_scene.h"

void registerVolume3Levels() {}
