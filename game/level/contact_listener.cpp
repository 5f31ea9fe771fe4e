#include "game/level/contact_listener.h"

#include "engine/scene/node.h"
#include "game/level/level.h"
#include "game/objects/game_object.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/contact.h"
#include "physics/fixture.h"

void ContactListener::PreSolve(rbContact* contact, const rbManifold* /*oldManifold*/) {
    rbBody* a = contact->GetFixtureA()->GetBody();
    rbBody* b = contact->GetFixtureB()->GetBody();
    if (a->m_conveyorSpeed != 0.0f) contact->SetTangentSpeed(a->m_conveyorSpeed);
    // The solver drives dot(vB - vA, tangent) toward the tangent speed, and the tangent turns with
    // the normal from A to B: swapping the bodies flips both, so one value moves a surface the
    // same way whichever body comes first. A negated value would run a belt backwards for the
    // bodies that happen to be its contacts' first body.
    if (b->m_conveyorSpeed != 0.0f) contact->SetTangentSpeed(b->m_conveyorSpeed);

    rbBody* platform = b->m_oneSided ? b : (a->m_oneSided ? a : nullptr);
    if (!platform) return;
    rbBody* other = platform == b ? a : b;
    auto* node = static_cast<gx::GxNode*>(other->GetUserData());
    if (!node) {
        contact->SetEnabled(false);
        return;
    }
    const rbVec2& o = other->GetPosition();
    const float py = platform->GetPosition().y;
    auto* object = dynamic_cast<GameObject*>(node->getUserObject());
    bool enabled;
    if (dynamic_cast<Player*>(object)) {
        enabled = o.y - object->oneWayClearance() > py && other->GetLinearVelocity().y < 0.1f;
        if (level_ && level_->rules().oneWayOpenAt(o.x)) enabled = false;
    } else if (object && object->oneWayClearance() > 0.0f) {
        enabled = o.y - object->oneWayClearance() > py;
    } else {
        enabled = o.y > py;
    }
    contact->SetEnabled(enabled);
}

bool QueryCallback::ReportFixture(rbFixture* fixture) {
    if (!fixture->GetBody()->m_stairs) return true;
    if (fixture->TestPoint(point)) {
        found = fixture;
        return false;
    }
    return true;
}
