/*
 * Drives a plank's prismatic joint motor: each frame it ramps the motor speed toward plus or minus
 * maxSpeed, taking the direction from its presser if it has one or else from a phase that flips at
 * two x marks, and keeps a looping sound while it moves fast near the ball during play.
 */
#include "game/objects/trolley.h"

#include <cmath>

#include "game/level/level.h"
#include "game/objects/machine_parts.h"
#include "game/objects/machine_switch.h"
#include "game/objects/player.h"
#include "physics/joints/prismatic_joint.h"

Trolley::Trolley(Level* owner, const std::string& mapName, MachineSwitch* sw) : GameObject(owner) {
    attachSprite(level->createSpriteWithBody(mapName, "steelPlank"));
    const pugi::xml_node e = level->entry(mapName);
    maxSpeed = attrFloat(e, "maxSpeed");
    // The map's limits are scaled by 1.6 before they are compared with the node's x.
    limitA = static_cast<float>(attrFloat(e, "limitA") * 1.6);
    limitB = static_cast<float>(attrFloat(e, "limitB") * 1.6);
    phase = attrInt(e, "phase");
    invert = attrBool(e, "invert");
    if (sw) presser = sw;
}

Trolley::~Trolley() {
    stopLoopSound();
}

void Trolley::setJoint(int id) {
    joint = asPrismatic(level->findJoint(id));
}

void Trolley::stopLoopSound() {
    stopKeptSound(&soundId);
}

void Trolley::update(float dt) {
    GameObject::update(dt);
    if (!joint || !node) return;
    const float x = node->getPosition().x;
    // The phase flips only after the node passes the mark it is heading toward; phase 0 matches
    // neither test, so without a presser the speed falls toward -maxSpeed.
    if (x < limitA && phase == -1) phase = 1;
    if (x > limitB && phase == 1) phase = -1;
    float v = joint->GetJointSpeed();
    // The presser's state, inverted when invert is set, picks the positive direction.
    const bool faster = presser ? presser->switchPressed() != invert : phase == -1;
    if (faster) {
        // The speed changes by half of maxSpeed per second, so from 0 it reaches maxSpeed in two
        // seconds; maxSpeed 4 at dt 0.5 adds 1.
        if (v < maxSpeed) v += 0.5f * maxSpeed * dt;
    } else {
        if (v > -maxSpeed) v -= 0.5f * maxSpeed * dt;
    }
    if (!motorFrozen) joint->SetMotorSpeed(v);
    const gx::GxNode* ball = level->player ? level->player->node : nullptr;
    const bool near = ball && std::fabs(ball->getPosition().x - x) < level->designWidth();
    // The sound stops outside play, when the ball is more than a design width away, or at a speed
    // of 1 or less; soundId 0 means no loop is playing.
    if (level->state != kLevelPlaying || !near || std::fabs(v) <= 1.0f) {
        stopLoopSound();
    } else if (soundId == 0) {
        soundId = level->playSound("lift_loop", true);
    }
}
