#include "game/levels/volume_4.h"

#include "game/level/level_scene.h"

void registerVolume4Levels() {}
