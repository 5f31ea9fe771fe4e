/*
 * Runs a locked door and its keys: the constructor builds the door, lock and key bodies from the
 * rules for this door index and opens the door at once when the check-point reached allows it;
 * update unlocks the door when the ball touches a live key; unlock flies the keys into the door
 * and fades it; and open turns the door's fixture into a sensor and hides everything. The exit
 * door, index 0, wins the level once the ball has left the screen.
 */
#include "game/objects/key_door.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/action_instant.h"
#include "engine/scene/actions/action_interval.h"
#include "engine/scene/actions/action_motion.h"
#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/level/level_values.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/contact.h"
#include "physics/fixture.h"

namespace {

void hide(gx::GxNode* node) {
    // Nodes without the RGBA protocol are left as they are.
    if (auto* rgba = dynamic_cast<gx::GxRGBAProtocol*>(node)) rgba->setOpacity(0);
}

}  // namespace

KeyDoor::KeyDoor(Level* owner, int index) : GameObject(owner), doorIndex(index) {
    const std::string doorName = "door" + std::to_string(index);
    const KeyDoorParts parts = level->rules().keyDoor(index, level->keyOrder);
    keyNames = parts.keys;

    attachSprite(level->createSpriteWithBody(doorName, parts.door));
    lock = level->makeSprite(parts.lock);
    if (lock && node) {
        lock->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
        const gx::GxSize size = node->getContentSize();
        lock->setPosition(gx::GxPoint(size.width * 0.5f, size.height * 0.5f + parts.lockLift));
        lock->setRotation(-node->getRotation());
        node->addChild(lock);
    }
    // Cascading opacity lets the door's fade carry the lock child with it.
    if (auto* rgba = dynamic_cast<gx::GxRGBAProtocol*>(node)) rgba->setCascadeOpacityEnabled(true);

    for (const std::string& key : keyNames) {
        rbBody* keyBody = level->createSpriteWithBody(key, parts.key);
        keyBodies.push_back(keyBody);
        keyNodes.push_back(static_cast<gx::GxNode*>(keyBody->GetUserData()));
    }

    isExit = index == 0;
    checkPointNeeded = attrInt(level->mapRoot().child(doorName.c_str()), "check");
    const int reached = level->session().checkPoint;
    gx::GxLog("door %d %d %d", index, checkPointNeeded, reached);
    // A door opens at once when its needed check-point is reached, unless the rules tie it to a
    // guard object that is still to be created.
    bool startOpen = checkPointNeeded <= reached;
    if (const char* guard = level->rules().doorHeldBy(index))
        startOpen = startOpen && !level->shouldCreateObject(guard);
    if (startOpen) {
        unlocked = true;
        open(true);
    }
}

void KeyDoor::update(float dt) {
    GameObject::update(dt);
    // Keys are polled only while the door is closed; unlock ignores calls after the first, so
    // further touches in the same frame do nothing.
    if (!isOpen) {
        rbBody* ball = level->playerBody();
        if (!ball) return;
        for (rbBody* key : keyBodies) {
            if (level->isBodyDead(key)) continue;
            for (rbContactEdge* e = key->GetContactList(); e; e = e->next) {
                if (e->other == ball && e->contact->IsTouching() && e->contact->IsEnabled()) {
                    unlock(true);
                    break;
                }
            }
        }
        return;
    }
    if (isExit && unlocked && level->player && level->ballShown() && !level->player->isOnScreen())
        level->winLevel(0.0f);
}

void KeyDoor::unlock(bool animate) {
    if (unlocked) return;
    unlocked = true;
    if (!animate) {
        open(true);
        return;
    }
    level->playEffect("key_taken");
    const gx::GxPoint door = node ? node->getPosition() : gx::GxPoint();
    float a = 0.0f;
    if (!keyNodes.empty() && keyNodes.front()) {
        const gx::GxPoint k = keyNodes.front()->getPosition();
        // Flight time grows with the first key's distance and is capped at 0.75 s: a key 300
        // points away flies for 0.4 s and turns 216 degrees.
        a = std::min(std::hypot(door.x - k.x, door.y - k.y) / 750.0f, 0.75f);
    }
    for (gx::GxNode* key : keyNodes) {
        if (!key) continue;
        key->runAction(gx::GxSpawn::create(gx::GxMoveTo::create(a, door), gx::GxRotateBy::create(a, 540 * a),
                                           gx::GxEaseExponentialIn::create(gx::GxFadeOut::create(a)),
                                           nullptr));
    }
    // The door's half-second fade starts 0.2 s before the keys arrive; with a = 0.4 it starts
    // after 0.2 s.
    const float wait = std::max(a - 0.2f, 0.0f);
    if (node) {
        node->runAction(gx::GxSequence::create(
            gx::GxDelayTime::create(wait), gx::GxFadeOut::create(0.5f),
            gx::GxCallFunc::create(this, static_cast<gx::SEL_CallFunc>(&KeyDoor::onDoorFaded)), nullptr));
    } else {
        onDoorFaded();
    }
    if (lock) {
        lock->runAction(gx::GxSequence::create(gx::GxDelayTime::create(wait),
                                               gx::GxRotateBy::create(0.5f, 360), nullptr));
    }
}

void KeyDoor::onDoorFaded() {
    open(false);
}

void KeyDoor::open(bool silent) {
    if (!silent) level->playEffect("door_open");
    // As a sensor, the door's first fixture no longer stops the ball.
    if (body && body->GetFixtureList()) body->GetFixtureList()->SetSensor(true);
    hide(node);
    hide(lock);
    for (gx::GxNode* key : keyNodes) hide(key);
    unlocked = true;
    isOpen = true;
}
