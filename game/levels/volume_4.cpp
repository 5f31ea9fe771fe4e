#include "game/levels/volume_4.h"

#include "game/level/level_scene.h"

LevelRequirements volume4Needs(int n, std::initializer_list<std::string> entries,
                               std::initializer_list<std::string> laserLines) {
    LevelRequirements needs;
    // The finish teleport is the only way to win; the start teleport is where the ball appears.
    if (n <= 59) needs.entries.push_back("winTeleport");
    if (n >= 47 && n <= 59) needs.entries.push_back("beginTeleport");
    needs.entries.insert(needs.entries.end(), entries.begin(), entries.end());
    needs.laserLines.assign(laserLines.begin(), laserLines.end());
    return needs;
}

void registerVolume4Levels() {
    registerLevelClass(46, makeLevel46);
    registerLevelClass(47, makeLevel47);
    registerLevelClass(48, makeLevel48);
    registerLevelClass(49, makeLevel49);
    registerLevelClass(50, makeLevel50);
    registerLevelClass(51, makeLevel51);
    registerLevelClass(52, makeLevel52);
    registerLevelClass(53, makeLevel53);
    registerLevelClass(54, makeLevel54);
    registerLevelClass(55, makeLevel55);
    registerLevelClass(56, makeLevel56);
    registerLevelClass(57, makeLevel57);
    registerLevelClass(58, makeLevel58);
    registerLevelClass(59, makeLevel59);
    registerLevelClass(60, makeLevel60);
}
