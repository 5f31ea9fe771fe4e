/*
 * Moves a lift platform by steering its prismatic joint's motor from the joint's current speed
 * each update. A held presser ramps the speed up toward maxSpeed, and a released one ramps it down
 * toward -maxSpeed. Until takeJoint supplies a prismatic joint the lift does nothing.
 */
#include "game/objects/lift.h"

#include <cmath>

#include "game/level/level.h"
#include "game/objects/machine_parts.h"
#include "game/objects/machine_switch.h"
#include "game/objects/player.h"
#include "physics/joints/prismatic_joint.h"

Lift::Lift(Level* owner, const std::string& mapName, MachineSwitch* sw) : GameObject(owner), presser(sw) {
    attachSprite(level->createSpriteWithBodyNamed(mapName));
    maxSpeed = attrFloat(level->entry(mapName), "maxSpeed");
}

Lift::~Lift() {
    stopLoopSound();
}

void Lift::takeJoint(rbJoint* j, rbJoint* /*previousEntryJoint*/) {
    // Joints other than prismatic ones are ignored.
    if (auto* p = asPrismatic(j)) joint = p;
}

void Lift::stopLoopSound() {
    stopKeptSound(&soundId);
}

void Lift::update(float dt) {
    GameObject::update(dt);
    if (!joint) return;
    const float v = joint->GetJointSpeed();
    float s;
    if (presser && presser->switchPressed()) {
        // The motor speed is the actual joint speed plus a step, so it rises 10 per second while
        // held and falls 5 per second when released. Example: v 2, dt 0.1, held, gives 3. At the
        // limit the current speed is kept.
        s = v >= maxSpeed ? v : v + 10.0f * dt;
    } else {
        s = v <= -maxSpeed ? v : v - 5.0f * dt;
    }
    joint->SetMotorSpeed(s);
    const gx::GxNode* ball = level->player ? level->player->node : nullptr;
    const bool near =
        ball && node && std::fabs(ball->getPosition().x - node->getPosition().x) < level->designWidth() / 2;
    // The loop sound stops unless the level is playing, the ball is within half a screen and the
    // motor speed exceeds 1.
    if (level->state != kLevelPlaying || !near || std::fabs(s) <= 1.0f) {
        stopLoopSound();
    } else if (soundId == 0) {
        soundId = level->playSound("lift_loop", true);
    }
}
