/*
 * Gives every game object its link to the level, body and display node, and the on-screen and
 * ball-contact checks they share.
 */
#include "game/objects/game_object.h"

#include "engine/scene/director.h"
#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "physics/body.h"
#include "physics/contact.h"

GameObject::GameObject(Level* owner) : level(owner) {
    init();
    autorelease();
}

// A null body leaves node untouched; otherwise the node comes from the body's user data and points
// back to this object.
void GameObject::attachSprite(rbBody* newBody) {
    body = newBody;
    if (!body) return;
    node = static_cast<gx::GxNode*>(body->GetUserData());
    if (!node) {
        node = level ? level->makeEmptyNode() : gx::GxSprite::create();
        level->setBodyNode(body, node);
    }
    node->setUserObject(this);
}

void GameObject::update(float /*dt*/) {}

bool GameObject::isOnScreen() {
    if (!node || !level) return false;
    const gx::GxSize size = gx::GxDirector::sharedDirector()->getWinSize();
    const float x = node->getPosition().x + level->getPosition().x;
    const float y = node->getPosition().y + level->getPosition().y;
    // Screen position is the node's position plus the level's; a 32-point margin counts as off
    // screen. In a 1024-wide window, node x 1000 with level x -100 gives 900, on screen.
    return x > 32 && x < size.width - 32 && y > 32 && y < size.height - 32;
}

bool GameObject::isOnScreenX() {
    if (!node || !level) return false;
    const gx::GxSize size = gx::GxDirector::sharedDirector()->getWinSize();
    const float x = node->getPosition().x + level->getPosition().x;
    return x > 32 && x < size.width - 32;
}

bool GameObject::isTouchingPlayer() {
    if (!body || !level) return false;
    rbBody* ball = level->playerBody();
    if (!ball) return false;
    for (rbContactEdge* e = body->GetContactList(); e; e = e->next) {
        if (e->other == ball && e->contact->IsTouching() && e->contact->IsEnabled()) return true;
    }
    return false;
}
