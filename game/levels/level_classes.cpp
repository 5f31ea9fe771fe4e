#include "game/levels/level_classes.h"

#include "game/level/level_scene.h"

void registerLevelClasses() {
    static const LevelClassMaker kMakers[] = {makeLevel01, makeLevel02, makeLevel03, makeLevel04, makeLevel05,
                                              makeLevel06, makeLevel07, makeLevel08, makeLevel09, makeLevel10,
                                              makeLevel11, makeLevel12, makeLevel13, makeLevel14};
    int n = 1;
    for (const LevelClassMaker& make : kMakers) registerLevelClass(n++, make);
}
