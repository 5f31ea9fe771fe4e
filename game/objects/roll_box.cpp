/*
 * Sets up the base enemy as a plain rolling box: the constructor gives its health, score and push
 * and spin numbers, update adds the idle look and retunes the push each frame by whether the
 * ground moves, and the death, drowning and bounce handlers play the box's own animations and
 * sounds before passing on to the enemy base.
 */
#include "game/objects/roll_box.h"

#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"

RollBox::RollBox(Level* owner, const std::string& entryName) : Enemy(owner, entryName) {
    health = 10;
    scoreValue = 200;
    pushZeroSpeed = 1.95f;
    pushFullSpeed = 1.3f;
    pushForce = 9.36f;
    airMaxSpeed = 4.0f;
    airForce = 21.5f;
    maxSpin = 3.36f;
    spinTorque = 19.2f;
    jumpSpeed = 0.0f;
    crushImpulse = 1.0f;
}

void RollBox::setupAnimations() {
    level->host().loadAtlas("RollBox");
    Level::addAnimation("roll_look", "rollBox", kEnemyLookFrames, true, false);
    Level::addAnimation("roll_water", "rollBox", "106", false, false);
    Level::addAnimation("roll_die", "rollBox", "132-146", false, false);
}

void RollBox::buildBody(const std::string& entryName, const char* baseFrame) {
    setupAnimations();
    frameName = baseFrame;
    attachSprite(level->createSpriteWithBody(entryName, frameName));
    // Sleeping is turned off so the body stays simulated even while it stands still.
    if (body) {
        body->SetSleepingAllowed(false);
        body->SetAwake(true);
    }
}

void RollBox::setupBody(const std::string& entryName) {
    buildBody(entryName, "rollBox_0001");
}

void RollBox::tuneForGround() {
    // A non-zero groundSpeed means a moving ground; it then gets the constructor's numbers,
    // otherwise the lower ones, e.g. pushForce 9.36 against 7.2.
    const bool belt = groundSpeed != 0.0f;
    pushZeroSpeed = belt ? 1.95f : 1.5f;
    pushFullSpeed = belt ? 1.3f : 1.0f;
    pushForce = belt ? 9.36f : 7.2f;
    maxSpin = belt ? 3.36f : 2.8f;
    spinTorque = belt ? 19.2f : 16.0f;
}

void RollBox::update(float dt) {
    Enemy::update(dt);
    if (!alive) return;
    if (idleLookDue()) playIdleLook("roll_look");
    tuneForGround();
}

void RollBox::die() {
    // The animation and sound play only on the first death; Enemy::die runs either way.
    if (alive) {
        level->playAnimation(node, "roll_die");
        level->playEffect("box_boom");
    }
    Enemy::die();
}

void RollBox::drown() {
    if (alive) level->playAnimation(node, "roll_water");
    Enemy::drown();
}

void RollBox::bounceOffEnemy() {
    Player* ball = liveBall();
    // A static body takes no velocity; otherwise the box is knocked 4 units per second against the
    // ball's clashSide, keeping its vertical speed, e.g. clashSide 1 gives x velocity -4.
    if (ball && body && body->GetType() != rb_staticBody) {
        body->SetLinearVelocity(
            rbVec2(-4.0f * static_cast<float>(ball->clashSide), body->GetLinearVelocity().y));
        body->SetAwake(true);
    }
    Enemy::bounceOffEnemy();
}

bool RollBox::crushedWhenPushed() {
    // Crushed only when the rules crush a pushed box at its x position and the player is the one
    // pushing it.
    return node && level->rules().crushesPushedRollBoxAt(node->getPosition().x) && isPushedByPlayer();
}
