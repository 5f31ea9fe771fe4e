/*
 * Registers the fifteen level classes of volume 1 by number. It gives four of those levels their
 * own water-wave scale. It hands each level its rules: the level's own rules where it has them,
 * and one shared volume object otherwise.
 */
#include "game/levels/volume_1.h"

#include "game/level/level_scene.h"

void registerVolume1Levels() {
    registerLevelClass(1, makeLevel01);
    registerLevelClass(2, makeLevel02);
    registerLevelClass(3, makeLevel03);
    registerLevelClass(4, makeLevel04);
    registerLevelClass(5, makeLevel05);
    registerLevelClass(6, makeLevel06);
    registerLevelClass(7, makeLevel07);
    registerLevelClass(8, makeLevel08);
    registerLevelClass(9, makeLevel09);
    registerLevelClass(10, makeLevel10);
    registerLevelClass(11, makeLevel11);
    registerLevelClass(12, makeLevel12);
    registerLevelClass(13, makeLevel13);
    registerLevelClass(14, makeLevel14);
    registerLevelClass(15, makeLevel15);
}

// Only levels 6, 9, 11 and 12 scale their waves. Every other level keeps scale 1, whatever the
// water is named.
float Volume1Rules::waterWaveScale(int n, const std::string& /*water*/) const {
    switch (n) {
        case 6:
            return 1.05f;
        case 9:
            return 1.11865f;
        case 11:
            return 1.49f;
        case 12:
            return 1.1658f;
        default:
            return 1.0f;
    }
}

// The shared Volume1Rules object is built on the first call. Levels 1, 2, 3, 4, 5, 10, 11 and 12
// get their own rules object instead of it.
const LevelRules& volume1Rules(int n) {
    static const Volume1Rules rules;
    switch (n) {
        case 1:
            return level01Rules();
        case 4:
            return level04Rules();
        case 5:
            return level05Rules();
        case 11:
            return level11Rules();
        case 12:
            return level12Rules();
        case 2:
            return level02Rules();
        case 3:
            return level03Rules();
        case 10:
            return level10Rules();
        default:
            return rules;
    }
}
