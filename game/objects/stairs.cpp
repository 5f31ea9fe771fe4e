/*
 * Marks the ball as on stairs when it touches this body and the level's stairs lookup at the
 * ball's position returns this same body.
 */
#include "game/objects/stairs.h"

#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/contact.h"

Stairs::Stairs(Level* owner, const std::string& name) : GameObject(owner) {
    attachSprite(level->createBody(name));
    if (body) body->m_stairs = true;
}

void Stairs::update(float dt) {
    GameObject::update(dt);
    rbBody* ball = level->playerBody();
    if (!body || !ball) return;
    for (rbContactEdge* e = body->GetContactList(); e; e = e->next) {
        if (e->other != ball || !e->contact->IsTouching() || !e->contact->IsEnabled()) continue;
        // A touching contact alone is not enough; when several stairs bodies overlap, only the one
        // the lookup returns sets the flag.
        if (level->findStairsAt(ball->GetPosition()) == body) {
            level->player->onStairs = true;
            return;
        }
    }
}
