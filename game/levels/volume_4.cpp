/*
 * Registers levels 46 to 60 and implements volume 4's rules. Thirteen levels have their own rules,
 * and non-boss levels start from a teleport. The camera leads the rolling ball by its speed and
 * rises with it.
 */
#include "game/levels/volume_4.h"

#include <algorithm>

#include "game/level/level.h"
#include "game/level/level_scene.h"
#include "game/objects/player.h"
#include "physics/body.h"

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

// Levels 48 and 52 fall through to the shared volume object.
const LevelRules& volume4Rules(int n) {
    static const Volume4Rules rules;
    switch (n) {
        case 46:
            return level46Rules();
        case 47:
            return level47Rules();
        case 49:
            return level49Rules();
        case 50:
            return level50Rules();
        case 51:
            return level51Rules();
        case 53:
            return level53Rules();
        case 54:
            return level54Rules();
        case 55:
            return level55Rules();
        case 56:
            return level56Rules();
        case 57:
            return level57Rules();
        case 58:
            return level58Rules();
        case 59:
            return level59Rules();
        case 60:
            return level60Rules();
        default:
            return rules;
    }
}

bool Volume4Rules::startsFromTeleport(const Level& level) const {
    return !level.isBossLevel;
}

void Volume4Rules::createScenery(Level& level) const {
    level.createVolume4Decor();
}

void Volume4Rules::aimCamera(Level& level, CameraAim& aim) const {
    const float H = aim.screenHeight;
    const float py = aim.ball.y;
    if (cameraCentred()) {
        aim.fraction = 0.5f;
        if (cameraFollowsHeight()) aim.y = py;
    }
    // The view leads the ball: the faster it rolls, the more of the way ahead shows.
    rbBody* ball = level.playerBody();
    // A dead ball or a missing body counts as standing still, so the smoothed speed decays back
    // toward zero.
    const float v = (level.player->alive && ball) ? ball->GetLinearVelocity().x : 0.0f;
    // With dt 0.1, a smoothed speed of 0 and v 10, the smoothed speed becomes 1.
    level.smoothedSpeed += (v - level.smoothedSpeed) * aim.dt;
    // With a smoothed speed of 5, a fraction of 0.5 drops to 0.4. The result never leaves 0.3 to
    // 0.7.
    aim.fraction = std::clamp(aim.fraction - level.smoothedSpeed / 50, 0.3f, 0.7f);
    // A ball more than a tenth of a screen above aim.y sets aim.y to cameraTopMargin screen
    // heights below the ball.
    if (py > aim.y + 0.1f * H) aim.y = py - cameraTopMargin() * H;
}
