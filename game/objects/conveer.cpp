/*
 * Builds a conveyor from its level entry: a body whose conveyor speed moves what touches it, a
 * belt strip scrolled and clipped to the belt's span, and roll and wheel sprites turned with the
 * speed. Under a Presser the speed ramps by 2 per second toward |maxSpeed| while pressed and
 * toward -|maxSpeed| otherwise. Dynamic bodies slower than the belt also get a push, and a looping
 * sound plays while the ball is near the rolls during play, stopping otherwise and on destruction.
 */
#include "game/objects/conveer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/clipping_node.h"
#include "engine/scene/render/draw_node.h"
#include "engine/scene/render/sprite.h"
#include "game/core/game_tables.h"
#include "game/level/level.h"
#include "game/level/level_values.h"
#include "game/objects/player.h"
#include "game/objects/presser.h"
#include "physics/body.h"
#include "physics/contact.h"
#include "physics/fixture.h"
#include "physics/shape.h"

Conveer::Conveer(Level* owner, const std::string& name, Presser* control) : GameObject(owner) {
    pugi::xml_node e = level->entry(name);
    speed = maxSpeed = attrFloat(e, "speed");
    switchObject = control;
    const std::string land = attrText(e, "land");
    // The body's map entry is named land_name, and its z sets the depth of the belt (z-2), rolls
    // (z-1) and wheels (z+1000).
    const std::string bodyName = land + "_" + name;
    attachSprite(level->createBody(bodyName));
    if (body) body->m_conveyorSpeed = speed;
    const int z = attrInt(level->mapRoot().child(bodyName.c_str()), "z");

    belt = level->createSprite(name, "conveer", false);
    if (belt) {
        beltStartX = belt->getPosition().x;
        belt->getParent()->reorderChild(belt, z - 2);
        belt->setScale(1.355f);
        if (const std::optional<float> wide = level->rules().conveyorBeltScaleX()) belt->setScaleX(*wide);
        beltTravel = kBeltTravel * belt->getScaleX();
        pointArrows();
    }
    const float H = level->designHeight();
    for (pugi::xml_node r = e.child("rolls").first_child(); r; r = r.next_sibling()) {
        if (r.type() != pugi::node_element) continue;
        gx::GxSprite* roll = level->makeSprite("conveerWheel");
        if (!roll) continue;
        // Roll y is raised by 2 before scaling: x 100, y 50 with design height 640 gives (160,
        // 563.2).
        roll->setPosition(gx::GxPoint(1.6f * attrFloat(r, "x"), H - 1.6f * (attrFloat(r, "y") - 2)));
        level->addChild(roll, z - 1);
        rolls.push_back(roll);
    }
    for (pugi::xml_node w = e.child("wheels").first_child(); w; w = w.next_sibling()) {
        if (w.type() != pugi::node_element) continue;
        // Only the first wheel is small; update also turns it the other way, at 0.75 times the
        // rate.
        gx::GxSprite* wheel = level->makeSprite(wheels.empty() ? "smallWheel" : "bigWheel");
        if (!wheel) continue;
        wheel->setPosition(gx::GxPoint(1.6f * attrFloat(w, "x"), H - 1.6f * attrFloat(w, "y")));
        level->addChild(wheel, z + 1000);
        wheels.push_back(wheel);
    }
    if (belt) clipBelt(e.child("visArea"));
}

void Conveer::clipBelt(pugi::xml_node area) {
    // The strip is longer than the belt by its travel on both sides: only the belt's own span
    // (or the level's visible area) shows, with the rounded ends of a loop of belt.
    const gx::GxPoint at = belt->getPosition();
    const float half = 0.5f * belt->getContentSize().height * belt->getScaleY();
    float x1 = at.x - 0.5f * kBeltSpan * belt->getScaleX(), x2 = at.x + 0.5f * kBeltSpan * belt->getScaleX();
    // The visible span comes from the entry's visArea, else the body's first fixture bounds, else
    // kBeltSpan around the strip.
    if (area) {
        x1 = 1.6f * attrFloat(area, "x1");
        x2 = 1.6f * attrFloat(area, "x2");
    } else if (body && body->GetFixtureList()) {
        rbAABB box;
        body->GetFixtureList()->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
        // Without the physics' skin round the polygon: the span is the belt's own.
        const float skin = body->GetFixtureList()->GetShape()->m_radius;
        x1 = (box.lowerBound.x + skin) * kPointsPerMetre;
        x2 = (box.upperBound.x - skin) * kPointsPerMetre;
    }
    // The end radius is half the height but at most half the width, so a short span becomes a
    // circle instead of overlapping arcs.
    const float r = std::min(half, 0.5f * (x2 - x1));
    std::vector<gx::GxPoint> outline;
    constexpr int kArc = 8;
    constexpr float kPi = 3.14159265f;
    for (int end = 0; end < 2; ++end) {
        const float cx = end == 0 ? x2 - r : x1 + r;
        for (int i = 0; i <= kArc; ++i) {
            // End 0 sweeps from the bottom to the top around the right centre, end 1 from the top
            // to the bottom around the left one: 18 points in counterclockwise order.
            const float a = kPi * (static_cast<float>(i) / kArc - 0.5f + static_cast<float>(end));
            outline.emplace_back(cx + r * std::cos(a), at.y + half * std::sin(a));
        }
    }
    gx::GxDrawNode* shape = gx::GxDrawNode::create();
    shape->drawPolygon(outline.data(), static_cast<unsigned>(outline.size()), gx::gxColor4F{1, 1, 1, 1}, 0,
                       gx::gxColor4F{0, 0, 0, 0});
    gx::GxClippingNode* clip = gx::GxClippingNode::create(shape);
    clip->setAnchorPoint(gx::GxPoint(0, 0));
    clip->setPosition(gx::GxPoint(0, 0));
    const int z = belt->getZOrder();
    gx::GxNode* parent = belt->getParent();
    // The retain keeps the belt alive between leaving its parent and joining the clip node.
    belt->retain();
    belt->removeFromParentAndCleanup(false);
    clip->addChild(belt);
    belt->release();
    parent->addChild(clip, z);
    beltClip = gx::GxRect(x1, at.y - half, x2 - x1, 2 * half);
}

void Conveer::pointArrows() {
    // The strip's arrows point right; mirrored, it shows a belt that pushes left.
    if (speed != 0.0f) belt->setScaleX(std::copysign(std::fabs(belt->getScaleX()), speed));
}

Conveer::~Conveer() {
    stopLoop();
}

void Conveer::stopLoop() {
    if (loopSoundId == 0) return;
    LevelHost::current().stopSound(loopSoundId);
    loopSoundId = 0;
}

void Conveer::update(float dt) {
    GameObject::update(dt);
    if (switchObject) {
        // With maxSpeed 3, going from -3 to 3 takes 3 s of pressing.
        const float s = speed + (switchObject->pressed ? 2 * dt : -2 * dt);
        const float m = std::abs(maxSpeed);
        speed = std::clamp(s, -m, m);
        if (body) body->m_conveyorSpeed = speed;
    }
    if (belt) {
        float x = belt->getPosition().x + speed * kPointsPerMetre * dt;
        // The scroll wraps either way within one travel of beltStartX, so the strip looks endless.
        if (x < beltStartX) x = beltStartX + beltTravel;
        if (x > beltStartX + beltTravel) x = beltStartX;
        belt->setPositionX(x);
        pointArrows();
    }
    if (body) {
        for (rbContactEdge* e = body->GetContactList(); e; e = e->next) {
            rbBody* other = e->other;
            if (!e->contact->IsTouching() || !e->contact->IsEnabled() || level->isBodyDead(other)) continue;
            if (other->GetType() != rb_dynamicBody) continue;
            const float vx = other->GetLinearVelocity().x;
            // Only bodies slower than the belt in its direction are pushed; the force of speed
            // times mass gives an acceleration equal to the speed, and waking the body lets a
            // sleeping one respond.
            if ((speed > 0 && vx < speed) || (speed < 0 && vx > speed)) {
                other->SetAwake(true);
                other->ApplyForce(rbVec2(speed * other->GetMass(), 0.0f), other->GetWorldCenter());
            }
        }
    }
    for (gx::GxSprite* roll : rolls) roll->setRotation(roll->getRotation() + speed * 60 * dt);
    for (size_t i = 0; i < wheels.size(); ++i) {
        const float turn = (i == 0 ? -0.75f : 0.5f) * speed * 60 * dt;
        wheels[i]->setRotation(wheels[i]->getRotation() + turn);
    }

    // A belt without rolls has no span to be near: the ball counts as far away.
    bool near = false;
    if (!rolls.empty() && level->player && level->player->node && level->state == kLevelPlaying) {
        const float x = level->player->node->getPosition().x;
        const float from = rolls.front()->getPosition().x, to = rolls.back()->getPosition().x;
        const float lo = std::min(from, to), hi = std::max(from, to);
        const float d = x < lo ? lo - x : (x > hi ? x - hi : 0.0f);
        // Near means within 0.4 of the design width outside the rolls' span, e.g. 384 points for
        // width 960.
        near = d < 0.4f * level->designWidth();
    }
    if (near) {
        // The loop starts once and its id is kept, so later near updates do not start another.
        if (loopSoundId == 0) loopSoundId = level->playSound("conveer", true);
    } else {
        stopLoop();
    }
}
