/*
 * Builds a pool from a map entry: the node is set to a whole y, a wave animation plays on a
 * surface sprite, and a buoyancy controller with its surface at the node's height is made in the
 * world. Each frame, update adds to the controller each dynamic body not marked dead whose first
 * fixture is not a sensor and that touches the pool, drowns living objects below the water body,
 * and drops from the controller each body no longer touching the pool. The wave animation is
 * registered per level and removed from the cache when the pool is destroyed.
 */
#include "game/objects/water.h"

#include <cmath>

#include "engine/scene/actions/animation_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/render/draw_node.h"
#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/level/level_values.h"
#include "game/objects/live_object.h"
#include "physics/body.h"
#include "physics/buoyancy_controller.h"
#include "physics/contact.h"
#include "physics/fixture.h"
#include "physics/world.h"

Water::Water(Level* owner, const std::string& name, float flowSpeed) : GameObject(owner) {
    attachSprite(level->createSpriteWithBodyNamed(name));
    if (!node) return;
    // Dropping the fraction puts both the sprite and the controller's surface, read from this y
    // below, at a whole value.
    node->setPositionY(std::trunc(node->getPosition().y));

    // The name includes the level number, so same-named pools in different levels register
    // separate animations.
    wavesName = name + "_" + std::to_string(level->levelNumber()) + "_waves";
    Level::addAnimation(wavesName, name, "1-10, 9-2", false, true);

    const float scale = level->rules().waterWaveScale(level->levelNumber(), name);
    const float content = gx::GxDirector::sharedDirector()->getContentScaleFactor();
    node->setScale(scale * content);

    surfaceSprite = level->makeSprite(name + "_0001");
    if (surfaceSprite) {
        surfaceSprite->setScaleX(node->getScaleX());
        surfaceSprite->setScaleY(node->getScaleY());
        surfaceSprite->setAnchorPoint(node->getAnchorPoint());
        surfaceSprite->setPosition(
            gx::GxPoint(node->getPosition().x, node->getPosition().y - (0.3f / scale) / content));
        level->addChild(surfaceSprite, node->getZOrder());
        level->playAnimation(surfaceSprite, wavesName);
    }

    rbBuoyancyControllerDef def;
    def.normal = rbVec2(0.0f, 1.0f);
    // The water surface is the node's y converted to metres, with the normal pointing up.
    def.offset = node->getPosition().y / kPointsPerMetre;
    def.density = 0.7f;
    def.velocity = rbVec2(flowSpeed, 0.0f);
    def.linearDrag = 5.0f;
    def.angularDrag = 2.0f;
    def.useDensity = false;
    def.useWorldGravity = true;
    def.gravity = rbVec2(0.0f, 0.0f);
    controller = static_cast<rbBuoyancyController*>(level->world->CreateController(&def));

    // The rules give how many box widths to cut, or 0 or less when this water cuts nothing.
    if (const float widths = level->rules().waterCutsCave(flowSpeed); widths > 0.0f)
        cutCaveMask(name, widths);
}

Water::~Water() {
    if (!wavesName.empty())
        gx::GxAnimationCache::sharedAnimationCache()->removeAnimationByName(wavesName.c_str());
}

void Water::cutCaveMask(const std::string& name, float widths) {
    gx::GxRect box = node->boundingBox();
    box.size.width *= widths;
    pugi::xml_node e = level->mapRoot().child(name.c_str());
    const float a = attrFloat(e, "a"), b = attrFloat(e, "b"), c = attrFloat(e, "c"), d = attrFloat(e, "d");
    const float minX = box.origin.x, maxX = box.origin.x + box.size.width;
    const float minY = box.origin.y, maxY = box.origin.y + box.size.height;
    if (level->clippingStencil()) {
        // The box's corners move 6 inward and shift by the entry's a, b, c and d offsets; the two
        // last points widen the top by 30 on each side, 30 higher.
        const gx::GxPoint shape[] = {
            gx::GxPoint(minX + 6 + d, maxY),           gx::GxPoint(minX + 6 + a, minY),
            gx::GxPoint(maxX - 6 + b, minY),           gx::GxPoint(maxX - 6 + c, maxY),
            gx::GxPoint(maxX - 6 + c + 30, maxY + 30), gx::GxPoint(minX + 6 + d - 30, maxY + 30)};
        gx::GxDrawNode* cut = gx::GxDrawNode::create();
        cut->drawPolygon(shape, 6, gx::gxColor4F{0, 0, 0, 1}, 0, gx::gxColor4F{0, 0, 0, 0});
        cut->setPosition(gx::GxPoint(0, 0));
        cut->setAnchorPoint(gx::GxPoint(0, 0));
        level->clippingStencil()->addChild(cut);
    }
    // The pool's x range is added as a pair to the grass bounds even when there is no stencil.
    level->grassBounds.push_back(minX);
    level->grassBounds.push_back(maxX);
}

bool Water::holds(rbBody* other) const {
    // A body is held when any of its controller edges points at this pool's controller.
    for (rbControllerEdge* e = other->GetControllerList(); e; e = e->nextController) {
        if (e->controller == controller) return true;
    }
    return false;
}

void Water::update(float dt) {
    GameObject::update(dt);
    if (!body || !controller) return;
    for (rbContactEdge* e = body->GetContactList(); e; e = e->next) {
        rbBody* other = e->other;
        if (!e->contact->IsTouching() || !e->contact->IsEnabled() || level->isBodyDead(other)) continue;
        // Only dynamic bodies whose first fixture is not a sensor float; static and kinematic
        // bodies and sensors are skipped.
        if (other->GetType() != rb_dynamicBody) continue;
        rbFixture* first = other->GetFixtureList();
        if (!first || first->IsSensor()) continue;
        if (!holds(other)) {
            controller->AddBody(other);
            // Bodies added on the first frame, and bodies flagged silent in water, make no splash.
            if (!firstFrame && !other->m_silentInWater) level->playEffect("water_splash");
        }
        auto* otherNode = static_cast<gx::GxNode*>(other->GetUserData());
        auto* living = otherNode ? dynamic_cast<LiveObject*>(otherNode->getUserObject()) : nullptr;
        // Drowns when the body's position is lower than the water body's; drown is called every
        // frame while that holds.
        if (living && other->GetPosition().y < body->GetPosition().y) living->drown();
    }
    for (rbControllerEdge* edge = controller->GetBodyList(); edge;) {
        // next is read before RemoveBody can unlink the current edge.
        rbControllerEdge* next = edge->nextBody;
        bool touching = false;
        for (rbContactEdge* c = edge->body->GetContactList(); c && !touching; c = c->next) {
            // Unlike the adding loop, this test does not check whether the contact is enabled.
            touching = c->other == body && c->contact->IsTouching();
        }
        if (!touching) controller->RemoveBody(edge->body);
        edge = next;
    }
    firstFrame = false;
}
