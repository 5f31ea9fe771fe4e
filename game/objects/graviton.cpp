/*
 * Turns the world's gravity toward a pad's direction when a qualifying body touches it, then plays
 * an effect and marks the pad as having acted.
 */
#include "game/objects/graviton.h"

#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/contact.h"
#include "physics/world.h"

Graviton::Graviton(Level* owner, const std::string& name) : GameObject(owner) {
    attachSprite(level->createSpriteWithBody(name, "gravity_0004"));
    Level::addAnimation("redRun", "gravity", "3=1, 3=2, 3=3, 9=4", false, true);
    level->playAnimation(node, "redRun");
    direction = node && node->getRotation() > 90 ? -1 : 1;
    if (level->isBossLevel && node) node->setVisible(false);
}

void Graviton::update(float dt) {
    GameObject::update(dt);
    if (!active || !body) return;
    // No action while gravity's y shares the direction's sign: direction -1 with gravity y -10
    // gives 10 > 0 and returns.
    if (level->world->GetGravity().y * static_cast<float>(direction) > 0) return;
    rbBody* ballBody = level->playerBody();
    for (rbContactEdge* e = body->GetContactList(); e; e = e->next) {
        if (!e->contact->IsTouching() || !e->contact->IsEnabled() || level->isBodyDead(e->other)) continue;
        const bool ball = ballBody && e->other == ballBody && level->player->alive;
        // Ordinary levels count only the living ball; boss levels count only other bodies.
        if (ball == level->isBossLevel) continue;
        level->world->SetGravity(rbVec2(0.0f, level->gravity * static_cast<float>(direction)));
        turnedGravity = true;
        level->playEffect("gravity");
        // Gravity now points the pad's way: further contacts would change nothing.
        break;
    }
}
