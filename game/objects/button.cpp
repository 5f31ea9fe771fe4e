/*
 * Builds a push button from its level entry and tracks its state each update from the prismatic
 * joint's translation, read in the direction of orient. A hold button gets three lamp sprites set
 * 40 points against its orientation, starts on lamp 1, and its primary follower then drives the
 * lamps through runLamps; any other button is made heavier and turns static once pressed, so it
 * stays down. update clears changed first, so a press or release shows for one update only.
 */
#include "game/objects/button.h"

#include <cmath>

#include "engine/scene/render/sprite.h"
#include "game/level/frame_list.h"
#include "game/level/level.h"
#include "game/level/level_values.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/joints/prismatic_joint.h"

Button::Button(Level* owner, const std::string& name) : GameObject(owner) {
    pugi::xml_node e = level->entry(name);
    hold = attrBool(e, "hold");
    orient = attrInt(e, "orient");
    // Hold with orient 1 gives "buttonHoldRight"; a plain button with orient 0 or -1 gives
    // "buttonLeft".
    const std::string frame = std::string("button") + (hold ? "Hold" : "") + (orient >= 1 ? "Right" : "Left");
    attachSprite(level->createSpriteWithBody(name, frame));
    if (body) body->SetFixedRotation(true);
    if (hold) {
        for (int k = 1; k <= 3; ++k) {
            lights[k - 1] = level->makeSprite(frameNameOf("light", k));
            if (!lights[k - 1] || !node) continue;
            lights[k - 1]->setPosition(gx::GxPoint(node->getPosition().x - 40.0f * static_cast<float>(orient),
                                                   node->getPosition().y));
            level->addChild(lights[k - 1], 500);
        }
        setLight(1);
    } else if (body && body->GetFixtureList()) {
        body->GetFixtureList()->m_density = 2.0f;
        body->ResetMassData();
    }
}

void Button::takeJoint(rbJoint* j, rbJoint* /*previousEntryJoint*/) {
    if (j && j->GetType() == e_prismaticJoint) joint = static_cast<rbPrismaticJoint*>(j);
}

void Button::update(float dt) {
    GameObject::update(dt);
    changed = false;
    if (!joint) return;
    const float t = joint->GetJointTranslation();
    // Only orient 1 and -1 move the state, and release needs the button back within 0.1 while a
    // press needs 0.2 (hold) or 0.35, so jitter near one threshold does not toggle it.
    if ((orient == 1 && t < 0.1f) || (orient == -1 && t > -0.1f)) {
        if (pressed) changed = true;
        pressed = false;
    }
    const float threshold = hold ? 0.2f : 0.35f;
    if ((orient == 1 && t > threshold) || (orient == -1 && t < -threshold)) {
        if (!pressed) {
            changed = true;
            level->playEffect("red_button_light");
        }
        pressed = true;
        // Turning a plain button static freezes it at its pressed depth, latching it for good.
        if (!hold && body && body->GetType() != rb_staticBody) {
            body->m_linearDamping = 10000.0f;
            body->SetType(rb_staticBody);
        }
    }
}

void Button::setLight(int n) {
    if (!hold) return;
    for (int k = 1; k <= 3; ++k) {
        if (lights[k - 1]) lights[k - 1]->setVisible(k == n);
    }
    light = n;
}

bool Button::addFollower() {
    const bool primary = !hasFollower;
    hasFollower = true;
    return primary;
}

void Button::runLamps(float waitLeft, float* blinkTimer, float dt) {
    if (!pressed && waitLeft <= 0) {
        setLight(1);
    } else if (waitLeft <= 0) {
        setLight(2);
    } else {
        if (*blinkTimer >= 0) *blinkTimer -= dt;
        if (*blinkTimer < 0) {
            *blinkTimer = std::sqrt(waitLeft * 0.05f);
            if (light != 3) {
                setLight(3);
            } else {
                setLight(2);
                level->playEffect("flashlight_blink");
            }
        }
    }
}
