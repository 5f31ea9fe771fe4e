/*
 * Runs a button-opened sliding door from its button's state and its prismatic joint's translation:
 * while pressed the joint motor slides it open, and after a release the door is held for a time
 * scaled by how open it is, then let sink with lighter damping.
 */
#include "game/objects/door.h"

#include "game/level/level.h"
#include "game/level/level_values.h"
#include "game/objects/button.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/joints/prismatic_joint.h"

namespace {

// Damping that freezes the door; update compares against it exactly to tell that a hold has just
// ended.
constexpr float kHeld = 10000.0f;

}  // namespace

Door::Door(Level* owner, const std::string& name, Button* opener) : GameObject(owner) {
    attachSprite(level->createSpriteWithBody(name, "door"));
    if (body) {
        body->SetFixedRotation(true);
        if (rbFixture* first = body->GetFixtureList()) {
            first->m_density = 10.0f;
            body->ResetMassData();
        }
        body->m_supportsWalkers = false;
        body->m_crushing = false;
    }
    button = opener;
    if (button) {
        primary = button->addFollower();
    } else {
        level->host().missing().add("switch object", name);
    }
    delay = attrFloat(level->entry(name), "delay");
}

void Door::takeJoint(rbJoint* j, rbJoint* /*previousEntryJoint*/) {
    if (j && j->GetType() == e_prismaticJoint) joint = static_cast<rbPrismaticJoint*>(j);
}

void Door::stopSlideSound() {
    if (soundId == 0) return;
    level->stopSound(soundId);
    soundId = 0;
}

void Door::update(float dt) {
    GameObject::update(dt);
    if (!joint || !button || !body) return;
    // Open fraction: a translation of -2 gives p = 1, which the end check treats as fully open.
    const float p = -0.5f * joint->GetJointTranslation();
    if (button->pressed) {
        closeTimer = 0;
    } else if (button->changed) {
        // A half-open door (p = 0.5) with a delay of 4 is held for 2 seconds.
        closeTimer = p * delay;
        stopSlideSound();
    }
    if (primary && button->hold) button->runLamps(closeTimer, &blinkTimer, dt);
    if (closeTimer > 0) {
        closeTimer -= dt;
        body->m_linearDamping = kHeld;
        joint->EnableMotor(false);
    } else if (button->pressed) {
        if (!joint->IsMotorEnabled()) {
            stopSlideSound();
            soundId = level->playSound("door_slide", false);
        }
        joint->EnableMotor(true);
    } else if (body->m_linearDamping == kHeld) {
        stopSlideSound();
        soundId = level->playSound("door_slide", false);
        body->m_linearDamping = 9.0f;
    }
    if (soundId != 0 && ((p > 1.05f && button->pressed) || (p < 0.05f && !button->pressed))) {
        stopSlideSound();
        level->playEffect("door_end");
    }
}
