/*
 * A touch switch for laser lines. Touching it switches it off, either for fullDelay seconds,
 * counted from when the ball stops touching, or for good when fullDelay is 0. Permanent
 * switch-offs are stored by name in the session so the constructor can build the turner already
 * off.
 */
#include "game/objects/laser_turner.h"

#include "game/level/level.h"

LaserTurner::LaserTurner(Level* owner, const std::string& name) : GameObject(owner), mapName(name) {
    fullDelay = attrFloat(level->entry(name), "fullDelay");
    attachSprite(level->createSpriteWithBody(name, fullDelay == 0 ? "laserOff" : "laserOffTimer"));
    const bool remembered = level->session().rememberedObjects.count(name) != 0;
    // Built off only if switched off for good earlier, and unless the rules let it come back on
    // when it lies beyond the check-point.
    if (fullDelay == 0 && remembered &&
        (!level->isBeyondCheckpoint(name) || level->rules().switchedLasersStayOff())) {
        switchedOff = true;
        if (node) node->setVisible(false);
    }
}

void LaserTurner::update(float dt) {
    GameObject::update(dt);
    // A permanent turner keeps offTimer at 0, so it never counts down and stays off.
    if (switchedOff && offTimer > 0) {
        offTimer -= dt;
        if (offTimer <= 0) {
            level->playEffect("laser_on");
            switchedOff = false;
            if (node) node->setVisible(true);
            offTimer = 0;
        }
    }
    if (!isTouchingPlayer()) return;
    if (switchedOff) {
        // While the ball keeps touching an off turner, the timer is held full, so the countdown
        // only starts once the ball leaves.
        offTimer = fullDelay;
        return;
    }
    level->playEffect("laser_off");
    switchedOff = true;
    // A timed turner stays visible; LaserLine makes it blink while its timer runs.
    if (fullDelay == 0 && node) node->setVisible(false);
    offTimer = fullDelay;
    if (fullDelay == 0) level->session().rememberedObjects.insert(mapName);
}
