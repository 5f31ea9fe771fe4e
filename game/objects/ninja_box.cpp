/*
 * Sets the ninja box's movement numbers, animations and body. Its hurt and death paths add their
 * own animations and sounds before handing on to the shared enemy code.
 */
#include "game/objects/ninja_box.h"

#include "game/level/level.h"
#include "physics/body.h"

NinjaBox::NinjaBox(Level* owner, const std::string& entryName) : RollBox(owner, entryName) {
    health = 20;
    scoreValue = 400;
    pushZeroSpeed = 1.5f;
    pushFullSpeed = 1.0f;
    pushForce = 7.2f;
    airMaxSpeed = 4.0f;
    airForce = 21.5f;
    maxSpin = 2.8f;
    spinTorque = 16.0f;
    jumpSpeed = 9.0f;
    crushImpulse = 5.0f;
    jumpCooldown = 2.0f;
    // The jump timer starts at 1 against a cooldown of 2, so the first jump comes sooner than the
    // later ones.
    jumpTimer = 1.0f;
}

void NinjaBox::setupAnimations() {
    level->host().loadAtlas("NinjaBox");
    Level::addAnimation("ninja_angry", "ninjaBox", kEnemyAngryFrames, true, false);
    Level::addAnimation("ninja_look", "ninjaBox", kEnemyLookFrames, true, false);
    Level::addAnimation("ninja_water", "ninjaBox", "106", false, false);
    Level::addAnimation("ninja_pine", "ninjaBox", "123-130", true, false);
    Level::addAnimation("ninja_die", "ninjaBox", "132-146", false, false);
}

void NinjaBox::setupBody(const std::string& entryName) {
    buildBody(entryName, "ninjaBox_0001");
}

void NinjaBox::update(float dt) {
    // Jump is held every frame, so the box jumps whenever its cooldown allows.
    jumpPressed = true;
    if (alive && node && !Level::hasRunningActions(node) && lookTimer <= 0) {
        const bool standing = direction == 0 || direction == 2 || (body && body->GetType() == rb_staticBody);
        playIdleLook(standing ? "ninja_look" : "ninja_angry");
    }
    Enemy::update(dt);
}

int NinjaBox::ballJumps() const {
    return level->session().bankedJumps + level->jumps;
}

void NinjaBox::hurtByEnemy() {
    // Health is read before the base call runs, so 20 marks the first hit, which stores the ball's
    // jump count. A later hit with that count unchanged reports achievement 19.
    if (health == 20) {
        level->playAnimation(node, "ninja_pine");
        level->playEffect("ninja_punch");
        firstHitJumps = ballJumps();
    } else if (ballJumps() == firstHitJumps) {
        level->reportAchievement(19);
    }
    LiveObject::hurtByEnemy();
}

void NinjaBox::die() {
    if (alive) {
        level->playAnimation(node, "ninja_die");
        level->playEffect("ninja_kill");
    }
    Enemy::die();
}

void NinjaBox::drown() {
    if (alive) level->playAnimation(node, "ninja_water");
    Enemy::drown();
}
