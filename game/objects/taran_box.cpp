/*
 * Adds sight and mood to the rolling box: each frame it casts a ray toward the live ball, becomes
 * angry when it sees the ball ahead and close, and while angry charges with much stronger push
 * numbers inside its home patrol range. Turning around, being hurt, or bouncing off the ball while
 * helmeted calms it. The first hurt strips the helmet, runs the helmet animation and then switches
 * to the rolling box's frame, after which dying and drowning use the rolling box's animations.
 */
#include "game/objects/taran_box.h"

#include <cmath>

#include "engine/scene/actions/action_instant.h"
#include "engine/scene/actions/action_interval.h"
#include "engine/scene/actions/animate.h"
#include "engine/scene/actions/animation.h"
#include "engine/scene/actions/animation_cache.h"
#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/world.h"

// By the ray-cast callback convention, -1 ignores the fixture and lets the ray go on, while 0
// stops the cast at this fixture, whose point and normal are kept.
float RayCastAnyCallback::ReportFixture(rbFixture* fixture, const rbVec2& p, const rbVec2& n,
                                        float /*fraction*/) {
    auto* node = static_cast<gx::GxNode*>(fixture->GetBody()->GetUserData());
    if (node && (dynamic_cast<Player*>(node->getUserObject()) || fixture->IsSensor())) return -1.0f;
    hit = true;
    point = p;
    normal = n;
    return 0.0f;
}

TaranBox::TaranBox(Level* owner, const std::string& entryName) : RollBox(owner, entryName) {
    // The patrol range as built is kept so update can put it back each frame the box charges by
    // mood.
    homeMinX = patrolMinX;
    homeMaxX = patrolMaxX;
    health = 20;
    scoreValue = 400;
}

void TaranBox::setupAnimations() {
    // Once the helmet is gone it looks, drowns and dies as a rolling box.
    RollBox::setupAnimations();
    level->host().loadAtlas("TaranBox");
    Level::addAnimation("taran_angry", "taranBox", kEnemyAngryFrames, true, false);
    Level::addAnimation("taran_water", "taranBox", "106", false, false);
    Level::addAnimation("taran_die", "taranBox", "132-146", false, false);
    Level::addAnimation("taran_helmet", "taranBox", "147-155", true, false);
}

void TaranBox::setupBody(const std::string& entryName) {
    buildBody(entryName, "taranBox_0001");
}

void TaranBox::lookForBall() {
    Player* ball = liveBall();
    if (!ball || !ball->body || !body) return;
    sightStart = body->GetPosition();
    sightEnd = ball->body->GetPosition();
    sightDistance = rbDistance(sightStart, sightEnd);
    seesPlayer = false;
    // Direction 0 counts as facing either way.
    const bool facing = (direction == -1 && sightStart.x > sightEnd.x) ||
                        (direction == 1 && sightStart.x < sightEnd.x) || direction == 0;
    RayCastAnyCallback ray;
    level->world->RayCast(&ray, sightStart, sightEnd);
    const bool blocked = ray.hit;
    // Under this rule any unblocked ray while on screen counts as seeing, with no height, distance
    // or facing test, and the box does not get angry here.
    if (level->rules().enemiesSeeOnScreenOnly()) {
        seesPlayer = !blocked && isOnScreen();
        return;
    }
    // Sight reaches 1.2 units vertically and 10 horizontally: the ball 0.5 above and 8 ahead makes
    // it angry, 11 ahead does not.
    if (std::fabs(sightEnd.y - sightStart.y) < 1.2f && !blocked && isOnScreen() && facing) {
        seesPlayer = std::fabs(sightEnd.x - sightStart.x) < 10.0f;
        if (seesPlayer) {
            becomeAngry();
            return;
        }
    }
    seesPlayer = false;
    // A ball touching it from behind can still anger it when beatsPlayer holds for that ball.
    if (!facing && isTouchingPlayer() && beatsPlayer(*ball)) becomeAngry();
}

void TaranBox::update(float dt) {
    // The ram box has no idle look and sets its push by mood, so the rolling box's update is
    // skipped.
    Enemy::update(dt);
    if (!alive) return;
    lookForBall();
    if (chargesWhenAngry()) {
        // An angry box without a direction turns toward where the ball was last seen.
        if (angry && direction == 0) direction = sightStart.x > sightEnd.x ? -1 : 1;
        moveLeft = moveRight = false;
        // On moving ground a calm box pushes only with the ground, e.g. heading left with
        // groundSpeed -1 it stops pushing; an angry one always pushes.
        if (direction == -1) moveLeft = groundSpeed >= 0 || angry;
        if (direction == 1) moveRight = groundSpeed <= 0 || angry;
        pushZeroSpeed = angry ? 11.3f : 1.5f;
        pushFullSpeed = angry ? 7.2f : 1.0f;
        pushForce = angry ? 30.4f : 7.2f;
        maxSpin = angry ? 7.2f : 2.8f;
        // The range stored at construction is put back every frame.
        patrolMinX = homeMinX;
        patrolMaxX = homeMaxX;
    }
    // On moving ground these numbers replace the mood numbers, so an angry box there pushes no
    // harder than a calm one.
    if (groundSpeed != 0.0f) {
        pushZeroSpeed = 1.95f;
        pushFullSpeed = 1.3f;
        pushForce = 9.36f;
        maxSpin = 3.36f;
        spinTorque = 19.2f;
    }
}

void TaranBox::becomeAngry() {
    // Once the helmet is gone the box never gets angry again; an already angry box does not replay
    // the sound.
    if (!helmet || angry) return;
    level->playAnimation(node, "taran_angry");
    angry = true;
    level->playEffect("box_grrr");
}

void TaranBox::calmDown() {
    // Without the helmet this returns at once, which is why hurtByEnemy calms the box before
    // dropping it.
    if (!helmet) return;
    Level::stopAnimation(node, "taran_angry");
    angry = false;
}

void TaranBox::onHelmetLost() {
    frameName = "rollBox_0001";
    resetSpriteFrame();
}

void TaranBox::turnAround() {
    Enemy::turnAround();
    calmDown();
}

void TaranBox::hurtByEnemy() {
    calmDown();
    if (helmet) {
        helmet = false;
        // If the helmet animation is not registered, or there is no node, the frame switch happens
        // at once instead of after the animation.
        gx::GxAnimation* anim = gx::GxAnimationCache::sharedAnimationCache()->animationByName("taran_helmet");
        if (node && anim) {
            node->runAction(gx::GxSequence::create(
                gx::GxAnimate::create(anim),
                gx::GxCallFunc::create(this, static_cast<gx::SEL_CallFunc>(&TaranBox::onHelmetLost)),
                nullptr));
        } else {
            onHelmetLost();
        }
        level->playEffect("box_helmet");
    }
    // Goes straight to LiveObject's handling, past RollBox and Enemy.
    LiveObject::hurtByEnemy();
}

void TaranBox::bounceOffEnemy() {
    if (helmet && liveBall()) calmDown();
    RollBox::bounceOffEnemy();
}

void TaranBox::die() {
    if (alive) {
        level->playAnimation(node, helmet ? "taran_die" : "roll_die");
        level->playEffect("box_boom");
    }
    Enemy::die();
}

void TaranBox::playIfRegistered(const char* animation) {
    if (gx::GxAnimationCache::sharedAnimationCache()->animationByName(animation)) {
        level->playAnimation(node, animation);
    }
}

void TaranBox::drown() {
    if (alive) playIfRegistered(helmet ? "taran_water" : "roll_water");
    Enemy::drown();
}

int TaranBox::lowHealthClashAchievement() const {
    // Non-zero only while the box is angry and sees the ball.
    return angry && seesPlayer ? 10 : 0;
}
