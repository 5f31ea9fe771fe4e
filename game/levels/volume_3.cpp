/*
 * Registers levels 31 to 45. Levels 35, 37, 39 and 44 get their own rules and every other level
 * gets the shared volume object. Bodies are marked by frame name as they are made.
 */
#include "game/levels/volume_3.h"

#include "game/level/level_scene.h"
#include "physics/body.h"

void registerVolume3Levels() {
    registerLevelClass(31, makeLevel31);
    registerLevelClass(32, makeLevel32);
    registerLevelClass(33, makeLevel33);
    registerLevelClass(34, makeLevel34);
    registerLevelClass(35, makeLevel35);
    registerLevelClass(36, makeLevel36);
    registerLevelClass(37, makeLevel37);
    registerLevelClass(38, makeLevel38);
    registerLevelClass(39, makeLevel39);
    registerLevelClass(40, makeLevel40);
    registerLevelClass(41, makeLevel41);
    registerLevelClass(42, makeLevel42);
    registerLevelClass(43, makeLevel43);
    registerLevelClass(44, makeLevel44);
    registerLevelClass(45, makeLevel45);
}

const LevelRules& volume3Rules(int n) {
    static const Volume3Rules rules;
    switch (n) {
        case 44:
            return level44Rules();
        case 35:
            return level35Rules();
        case 37:
            return level37Rules();
        case 39:
            return level39Rules();
        default:
            return rules;
    }
}

// Only these exact frame names count: "steelPlank" bodies get the chain sound and "sphere" bodies
// detonate bombs. A body with any other frame is left as it is.
void Volume3Rules::bodyMade(rbBody* body, const std::string& frameName) const {
    if (frameName == "steelPlank") body->m_chainSound = true;
    if (frameName == "sphere") body->m_detonatesBombs = true;
}
