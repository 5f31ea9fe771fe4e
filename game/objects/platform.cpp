/*
 * Drives a sliding platform's prismatic motor either from a switch or by shuttling between its
 * limits, then applies a shared wait that holds the motor at zero. When the wait ends it sets
 * soundPending, which restarts the slide sound on the next frame that follows the switch.
 */
#include "game/objects/platform.h"

#include <algorithm>
#include <cmath>

#include "game/level/level.h"
#include "game/objects/machine_parts.h"
#include "game/objects/machine_switch.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/joints/prismatic_joint.h"

Platform::Platform(Level* owner, const std::string& mapName, MachineSwitch* sw) : GameObject(owner) {
    const pugi::xml_node e = level->entry(mapName);
    attachSprite(level->createSpriteWithBody(mapName, attrText(e, "graph")));
    makeHeavySlider(body);
    if (sw) {
        button = sw;
        // Only the first platform following a switch becomes primary and runs its lamps; a second
        // one would advance them twice each frame.
        primary = button->addFollower();
    }
    orient = attrInt(e, "orient");
    delay = attrFloat(e, "delay");
    limitA = static_cast<float>(attrFloat(e, "limitA") * 1.6);
    limitB = static_cast<float>(attrFloat(e, "limitB") * 1.6);
}

void Platform::takeJoint(rbJoint* j, rbJoint* /*previousEntryJoint*/) {
    if (auto* p = asPrismatic(j)) joint = p;
}

void Platform::stopSlideSound() {
    stopKeptSound(&soundId);
}

void Platform::update(float dt) {
    GameObject::update(dt);
    if (!joint) return;
    if (button) {
        followButton(dt);
    } else {
        shuttle();
    }
    wait(dt);
}

void Platform::followButton(float dt) {
    const float reach = std::max(limitA, limitB);
    // p is the share of the longer limit already travelled. A translation of 40 points with limits
    // of 80 and 50 points gives 0.5, and zero limits give 0.
    const float p = reach > 0 ? std::fabs(joint->GetJointTranslation()) * kPointsPerMetre / reach : 0.0f;
    const bool pressed = button->switchPressed();
    const bool changed = button->switchChanged();
    if (pressed) {
        returnTimer = 0.0f;
    } else if (changed) {
        // On release the wait scales with how far out the platform is: a delay of 2 with p at 0.5
        // gives 1 second.
        returnTimer = delay * p;
    }
    // orient gives the direction's sign, so an orient of 0 leaves the motor at zero.
    joint->SetMotorSpeed(pressed ? -speed * static_cast<float>(orient) : speed * static_cast<float>(orient));
    if (changed || soundPending) {
        stopSlideSound();
        soundId = level->playSound("stick_slide", false);
    }
    soundPending = false;
    if (primary && button->isHoldButton()) button->runLamps(returnTimer, &blinkTimer, dt);
    if (soundId != 0 && (returnTimer > 0 || (pressed && p > 0.95f) || (!pressed && p < 0.05f)))
        stopSlideSound();
}

void Platform::shuttle() {
    if (joint->GetJointTranslation() > (limitA - 1) / kPointsPerMetre) {
        if (joint->m_motorSpeed > 0) returnTimer = delay;
        joint->SetMotorSpeed(-speed);
    }
    if (joint->GetJointTranslation() < -(limitB - 1) / kPointsPerMetre) {
        if (joint->m_motorSpeed < 0) returnTimer = delay;
        joint->SetMotorSpeed(speed);
    }
}

void Platform::wait(float dt) {
    if (returnTimer <= 0) return;
    returnTimer -= dt;
    if (returnTimer <= 0) soundPending = true;
    joint->SetMotorSpeed(0.0f);
}
