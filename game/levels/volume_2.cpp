#include "game/levels/volume_2.h"

#include "game/level/level_scene.h"

void registerVolume2Levels() {}
