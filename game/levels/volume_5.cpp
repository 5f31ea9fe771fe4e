/*
 * Registers levels 61 to 75, each with its own rules object, and implements volume 5's shared
 * rules. These cover decor, a start spin, an emitter sound timer, a boss camera offset and boss
 * hearts that are hidden at check point 2.
 */
#include "game/levels/volume_5.h"

#include "game/core/game_mode.h"
#include "game/level/level.h"
#include "game/level/level_scene.h"
#include "physics/body.h"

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

// Every level from 61 to 75 returns its own rules, so the shared object serves only numbers
// outside that range.
const LevelRules& volume5Rules(int n) {
    static const Volume5Rules rules;
    switch (n) {
        case 61:
            return level61Rules();
        case 62:
            return level62Rules();
        case 63:
            return level63Rules();
        case 64:
            return level64Rules();
        case 65:
            return level65Rules();
        case 66:
            return level66Rules();
        case 67:
            return level67Rules();
        case 68:
            return level68Rules();
        case 69:
            return level69Rules();
        case 70:
            return level70Rules();
        case 71:
            return level71Rules();
        case 72:
            return level72Rules();
        case 73:
            return level73Rules();
        case 74:
            return level74Rules();
        case 75:
            return level75Rules();
        default:
            return rules;
    }
}

void Volume5Rules::createScenery(Level& level) const {
    level.createVolume5Decor();
    LevelSession& session = level.session();
    // Only a normal-mode run from check point 0 on a non-boss level spins, and only when the ball
    // body is not static.
    if (session.mode == kModeNormal && session.checkPoint == 0 && !level.isBossLevel) {
        rbBody* ball = level.playerBody();
        if (ball && ball->GetType() != rb_staticBody) ball->SetAngularVelocity(startSpin());
    }
}

void Volume5Rules::playing(Level& level, float dt) const {
    // The timer grows by dt on every call, and nothing here resets it.
    level.session().emitterSoundTimer += dt;
}

void Volume5Rules::aimCamera(Level& level, CameraAim& aim) const {
    const float H = aim.screenHeight;
    // At H 640, boss levels raise aim.y by (768 - 640) / 16 = 8 points.
    if (level.isBossLevel && H < 768) aim.y += (768 - H) / 16;
}

void Volume5Rules::centreOnBall(CameraAim& aim) {
    aim.fraction = 0.5f;
    aim.y = aim.ball.y;
}

void Volume5Rules::keepBallBelowTop(CameraAim& aim) {
    const float H = aim.screenHeight;
    // The view moves only once the ball passes a tenth of a screen above aim.y. It is then placed
    // so that the ball sits exactly at that tenth.
    if (aim.ball.y > aim.y + 0.1f * H) aim.y = aim.ball.y - 0.1f * H;
}

bool Volume5Rules::showsBossHearts(const Level& level) const {
    // The boss's second phase fights without hearts.
    return level.isBossLevel && level.session().checkPoint != 2;
}
