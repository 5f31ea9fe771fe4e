#include "game/levels/volume_5.h"

#include "game/level/level_scene.h"

void registerVolume5Levels() {}
