/*
 * Fires bullets from a wall gun on a timer: update counts down to each shot and cycles through the
 * delays read at construction, and fire spawns a bullet node and its body, pins it to its line of
 * flight with a prismatic joint, and plays the gun's animation and a sound throttled by a
 * level-wide timer.
 */
#include "game/objects/emitter.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/circle_shape.h"
#include "physics/fixture.h"
#include "physics/joints/prismatic_joint.h"
#include "physics/world.h"

Emitter::Emitter(Level* owner, const std::string& mapName) : GameObject(owner) {
    const pugi::xml_node e = level->entry(mapName);
    for (int i = 0; i < 3; ++i) {
        const std::string name = "to_" + std::to_string(i);
        // Reads to_0, to_1 and to_2 in order and stops at the first missing one, so a gap ends the
        // list.
        if (!hasAttr(e, name.c_str())) break;
        delays.push_back(attrFloat(e, name.c_str()));
    }
    fireTimer = attrFloat(e, "startDelay");
    attachSprite(level->createSpriteWithBody(mapName, "emitter_0001"));
    Level::addAnimation("emitter_fire", "emitter", "5=2", true, false);
}

void Emitter::update(float dt) {
    GameObject::update(dt);
    if (spent || !node) return;
    if (fireTimer > 0) {
        fireTimer -= dt;
        return;
    }
    if (delays.empty()) {
        spent = true;
    } else {
        // Delays cycle: with {1, 2} the shots follow 1, 2, 1, 2... seconds apart.
        fireTimer = delays[static_cast<size_t>(delayIndex)];
        delayIndex = (delayIndex + 1) % static_cast<int>(delays.size());
    }
    fire();
}

rbBody* createBulletBody(Level& level, gx::GxNode* bullet, float angle, float s, float c, float speed,
                         uint16_t maskBits) {
    // Placed at the node's position converted from points to metres; it moves at speed along (s,
    // c) and spins one way or the other by the sign of s.
    rbBodyDef def;
    def.type = rb_dynamicBody;
    def.position =
        rbVec2(bullet->getPosition().x / kPointsPerMetre, bullet->getPosition().y / kPointsPerMetre);
    def.angle = angle;
    rbBody* b = level.world->CreateBody(&def);
    if (!b) return nullptr;
    level.setBodyNode(b, bullet);
    rbCircleShape circle;
    circle.m_radius = 0.16666667f;
    rbFixtureDef fd;
    fd.shape = &circle;
    fd.density = 1.0f;
    fd.friction = 0.0f;
    fd.restitution = 0.0f;
    fd.filter.categoryBits = 0x0016;
    fd.filter.maskBits = maskBits;
    b->CreateFixture(&fd);
    b->SetLinearVelocity(rbVec2(speed * s, speed * c));
    b->SetAngularVelocity(s > 0 ? 10.0f : -10.0f);
    b->m_damaging = true;
    b->m_projectile = true;
    return b;
}

void Emitter::fire() {
    const float rotation = node->getRotation() - 90;
    gx::GxNode* bullet = level->makeSprite("bullet");
    if (!bullet) bullet = level->makeEmptyNode();
    bullet->setPosition(node->getPosition());
    bullet->setRotation(rotation);
    // One below the gun, so the bullet is drawn beneath it.
    level->addChild(bullet, node->getZOrder() - 1);

    // Degrees to radians; the node's rotation less 90 sets the bearing, so a gun at 90 degrees
    // gives a = 0, s = 0, c = 1 and a velocity of (0, 5).
    const float a = rotation * 0.017453292f;
    const float s = std::sin(a), c = std::cos(a);
    rbBody* b = createBulletBody(*level, bullet, a, s, c, 5.0f, 0xFFE9);
    if (!b) return;
    // The joint keeps the bullet on its line of flight, in any direction the gun points.
    rbPrismaticJointDef joint;
    joint.Initialize(b, level->groundBody(), b->GetWorldCenter(), rbVec2(s, c));
    joint.collideConnected = false;
    level->world->CreateJoint(&joint);

    level->playAnimation(node, "emitter_fire");

    bool audible = isOnScreen();
    if (level->player && level->player->node &&
        !level->rules().emitterHeard(node->getPosition(), level->player->node->getPosition())) {
        audible = false;
    }
    // Shared by reference, so a sound from any emitter resets it to zero and silences all emitters
    // until it again exceeds 0.1.
    float& timer = level->session().emitterSoundTimer;
    if (audible && timer > 0.1f) {
        char name[32];
        std::snprintf(name, sizeof name, "bullet_fire_%d", soundVariant);
        level->playEffect(name);
        soundVariant = soundVariant == 3 ? 1 : soundVariant + 1;
        timer = 0.0f;
    }
}
