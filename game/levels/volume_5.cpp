#include "game/levels/volume_5.h"

#include "game/level/level_scene.h"

// Only the levels whose files are designed are playable.
void registerVolume5Levels() {
    registerLevelClass(61, makeLevel61);
    registerLevelClass(62, makeLevel62);
    registerLevelClass(63, makeLevel63);
    registerLevelClass(64, makeLevel64);
    registerLevelClass(65, makeLevel65);
    registerLevelClass(66, makeLevel66);
    registerLevelClass(67, makeLevel67);
    registerLevelClass(68, makeLevel68);
    registerLevelClass(69, makeLevel69);
    registerLevelClass(70, makeLevel70);
    registerLevelClass(71, makeLevel71);
    registerLevelClass(72, makeLevel72);
    registerLevelClass(73, makeLevel73);
    registerLevelClass(74, makeLevel74);
    registerLevelClass(75, makeLevel75);
}
