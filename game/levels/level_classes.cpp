/*
 * Registers the level classes of all five volumes, one volume after another, through each volume's
 * own registration call.
 */
#include "game/levels/level_classes.h"

#include "game/levels/volume_1.h"
#include "game/levels/volume_2.h"
#include "game/levels/volume_3.h"
#include "game/levels/volume_4.h"
#include "game/levels/volume_5.h"

void registerLevelClasses() {
    registerVolume1Levels();
    registerVolume2Levels();
    registerVolume3Levels();
    registerVolume4Levels();
    registerVolume5Levels();
}
