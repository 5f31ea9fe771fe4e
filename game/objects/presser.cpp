/*
 * Turns the button's travel along its prismatic joint into a pressed state and a one-frame changed
 * flag, which switch users read through the MachineSwitch calls.
 */
#include "game/objects/presser.h"

#include "game/level/level.h"
#include "physics/body.h"
#include "physics/joints/prismatic_joint.h"

Presser::Presser(Level* owner, const std::string& name) : GameObject(owner) {
    attachSprite(level->createSpriteWithBody(name, "bigButton"));
    // Enemies neither stand on it nor turn at it.
    if (body) body->m_supportsWalkers = false;
}

// Only a prismatic joint is kept; any other joint type, or null, leaves the current joint as it
// was.
void Presser::takeJoint(rbJoint* j, rbJoint* /*previousEntryJoint*/) {
    if (j && j->GetType() == e_prismaticJoint) joint = static_cast<rbPrismaticJoint*>(j);
}

void Presser::update(float dt) {
    GameObject::update(dt);
    // Cleared at the start of each frame, so changed is true only in the frame the state flips:
    // travel 0.1 then 0.2 sets it, a second 0.2 clears it.
    changed = false;
    if (!joint) return;
    const float t = joint->GetJointTranslation();
    if (t < 0.05f) {
        if (pressed) changed = true;
        pressed = false;
    }
    if (t > 0.15f) {
        if (!pressed) {
            changed = true;
            level->playEffect("red_button_light");
        }
        pressed = true;
    }
}
