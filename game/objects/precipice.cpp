/*
 * Each frame walks the pit body's contact list and tells each living object in a touching, enabled
 * contact whose body the level has not marked dead to fall in; bodies without a node or whose node
 * holds no living object are skipped.
 */
#include "game/objects/precipice.h"

#include "game/level/level.h"
#include "game/objects/live_object.h"
#include "physics/body.h"
#include "physics/contact.h"

Precipice::Precipice(Level* owner, int index) : GameObject(owner) {
    attachSprite(level->createBody("precipice" + std::to_string(index)));
}

void Precipice::update(float dt) {
    GameObject::update(dt);
    // Without a body there is no contact list to walk.
    if (!body) return;
    for (rbContactEdge* e = body->GetContactList(); e; e = e->next) {
        if (!e->contact->IsTouching() || !e->contact->IsEnabled() || level->isBodyDead(e->other)) continue;
        auto* node = static_cast<gx::GxNode*>(e->other->GetUserData());
        // Called every frame while touching: a dead object ignores it.
        if (auto* living = node ? dynamic_cast<LiveObject*>(node->getUserObject()) : nullptr)
            living->fallIntoPit();
    }
}
