/*
 * While the ball touches the pad, pushes it each frame along the pad's rotation and blocks its
 * jump, playing the sound only on the frame contact begins.
 */
#include "game/objects/speed_up.h"

#include <cmath>

#include "game/level/level.h"
#include "game/objects/player.h"

SpeedUp::SpeedUp(Level* owner, const std::string& name) : GameObject(owner) {
    attachSprite(level->createSpriteWithBody(name, "speedUp_0004"));
    Level::addAnimation("greenRun", "speedUp", "3=1, 3=2, 3=3, 4=4", false, true);
    level->playAnimation(node, "greenRun");
}

void SpeedUp::update(float dt) {
    GameObject::update(dt);
    Player* ball = level->player;
    if (!ball || !isTouchingPlayer()) {
        touching = false;
        return;
    }
    // touching holds the previous frame's state, so the sound plays once per contact.
    if (!touching) level->playEffect("speed_up");
    // The node's rotation is clockwise in degrees: a pad turned by 90 pushes straight down.
    const float a = node ? node->getRotation() * static_cast<float>(M_PI) / 180.0f : 0.0f;
    // With push 40, rotation 0 gives force (40, 0) and rotation 90 gives (0, -40).
    ball->applyForce(std::cos(a) * push, -std::sin(a) * push);
    touching = true;
    ball->jumpBlocked = true;
}
