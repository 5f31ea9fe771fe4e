/*
 * Runs a press on a prismatic joint between two heights read from the level entry: below the
 * bottom its motor lifts it, above the top or once released the motor stops so it falls, and
 * damping set by the presser or the control flag decides whether it hangs at the top. A rod sprite
 * is stretched each frame between the patch and the head.
 */
#include "game/objects/hammer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/objects/machine_parts.h"
#include "game/objects/machine_switch.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/joints/prismatic_joint.h"

namespace {
// Damping that holds the hammer still at the top.
constexpr float kHeld = 10000.0f;
}

Hammer::Hammer(Level* owner, const std::string& mapName, MachineSwitch* sw) : GameObject(owner) {
    attachSprite(level->createSpriteWithBody(mapName, "press"));
    if (body) {
        body->SetSleepingAllowed(false);
        body->SetAwake(true);
    }
    const pugi::xml_node e = level->entry(mapName);
    const float H = level->designHeight();
    // Limits are level-file values scaled by 1.6, measured down from the design height and turned
    // into metres; with a height of 768 and limitA 100 the top lies 608 points up.
    topY = static_cast<float>((H - 1.6 * attrFloat(e, "limitA")) / kPointsPerMetre);
    bottomY = static_cast<float>((H - 1.6 * attrFloat(e, "limitB")) / kPointsPerMetre);
    control = attrBool(e, "control");
    // The patch and the base are plain level bodies; the hammer keeps neither.
    const std::string patchName = attrText(e, "patch");
    if (!patchName.empty()) {
        if (rbBody* held = level->createSpriteWithBody(patchName, "pressPatch")) {
            patch = static_cast<gx::GxNode*>(held->GetUserData());
        }
    }
    if (hasAttr(e, "base")) level->createSpriteWithBody(attrText(e, "base"), "pressBase");
    presser = sw;
    // The rod exists only when a patch does, so placeRod can use patch; the rod sits beneath both
    // the head and the patch.
    if (patch && node && node->getParent() && (rod = level->makeSprite("pressRod"))) {
        rod->setAnchorPoint(gx::GxPoint(0.5f, 1.0f));
        node->getParent()->addChild(rod, std::min(node->getZOrder(), patch->getZOrder()) - 1);
        placeRod();
    }
}

void Hammer::placeRod() {
    if (!rod || !node) return;
    // From the middle of the sleeve, where the rod stays hidden at the top of the stroke, to the
    // head's drawn top edge.
    const gx::GxRect head = node->boundingBox();
    const gx::GxPoint top = patch->getPosition();
    // A head reaching above the patch clamps the length to zero and hides the rod.
    const float length = std::max(top.y - head.getMaxY(), 0.0f);
    rod->setPosition(gx::GxPoint(head.getMinX() + head.size.width / 2, top.y));
    rod->setScaleY(length / rod->getContentSize().height);
    rod->setVisible(length > 0.0f);
}

void Hammer::takeJoint(rbJoint* j, rbJoint* /*previousEntryJoint*/) {
    if (auto* p = asPrismatic(j)) joint = p;
}

void Hammer::drop() {
    released = true;
}

void Hammer::dropAfter(float seconds) {
    releaseTimer = seconds;
    // dropAfter(0) releases at once; a positive time releases when the countdown in update runs
    // out.
    if (seconds == 0.0f) released = true;
}

void Hammer::update(float dt) {
    GameObject::update(dt);
    placeRod();
    if (!joint || !body) return;
    auto y = [this] { return body->GetPosition().y; };
    if (y() < bottomY) {
        // The first frame the motor comes on at the bottom is the landing: a thud when the ball is
        // within a design width and the spot is not muffled, and a screen shake on boss levels.
        if (!joint->IsMotorEnabled()) {
            Player* ball = level->player;
            const bool near =
                ball && ball->alive && ball->node && node &&
                std::fabs(ball->node->getPosition().x - node->getPosition().x) < level->designWidth();
            const bool muffled = node && level->rules().hammerMuffledAt(node->getPosition().x);
            if (near && !muffled) level->playEffect("press");
            if (level->isBossLevel) level->shakeScreen(20);
        }
        joint->EnableMotor(true);
    }
    if (y() > topY || released) joint->EnableMotor(false);
    if (presser) {
        if (presser->switchPressed()) {
            body->m_linearDamping = 0.0f;
        } else if (y() > topY) {
            body->m_linearDamping = kHeld;
        }
    }
    if (releaseTimer > 0) {
        releaseTimer -= dt;
        if (releaseTimer <= 0) released = true;
    }
    // Only a controlled hammer is held at the top: a presser's hammer must fall while pressed.
    if (control) {
        if (y() > topY && !released) {
            body->m_linearDamping = kHeld;
        } else if (released && releaseTimer <= 0) {
            body->m_linearDamping = 0.0f;
        }
    }
    // Reaching the bottom clears released, so a controlled hammer is held at the top again after
    // its next lift.
    if (y() < bottomY) released = false;
}
