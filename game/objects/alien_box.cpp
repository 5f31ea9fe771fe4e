/*
 * Adds a ray attack on top of the ram box's walking and sighting. update counts how long a live
 * ball has been seen, and at 0.75 s it saves the walking direction, sets it to zero, starts a 1.5
 * s charge and the ray sound. When the charge runs out, fireRays casts one ray each way every
 * frame until rayTime passes 0.2 s, then restores the direction. update, fireRays and endVolley
 * share the volley state: firing, the three timers, savedDirection and shots.
 */
#include "game/objects/alien_box.h"

#include <cmath>

#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/world.h"

namespace {

constexpr int kElectricTag = 33;

}  // namespace

// Returning -1 makes the cast ignore a sensor whose body carries user data. Returning the fraction
// clips the ray at this hit, so any later report can only be nearer and the fields end up holding
// the closest hit.
float RayCastClosestCallback::ReportFixture(rbFixture* fixture, const rbVec2& p, const rbVec2& n,
                                            float fraction) {
    if (fixture->IsSensor() && fixture->GetBody()->GetUserData()) return -1.0f;
    hit = true;
    point = p;
    normal = n;
    body = fixture->GetBody();
    return fraction;
}

AlienBox::AlienBox(Level* owner, const std::string& entryName) : TaranBox(owner, entryName) {
    health = 10;
    // Starting savedDirection from the walking direction means a restore is harmless even before
    // any volley has begun.
    savedDirection = direction;
}

void AlienBox::setupAnimations() {
    level->host().loadAtlas("AlienBox");
    Level::addAnimation("alien_angry", "alienBox", kEnemyAngryFrames, true, false);
    Level::addAnimation("alien_look", "alienBox", kEnemyLookFrames, true, false);
    Level::addAnimation("alien_pine", "alienBox", "123-130", true, false);
    Level::addAnimation("alien_die", "alienBox", "132-146", false, false);
}

void AlienBox::setupBody(const std::string& entryName) {
    buildBody(entryName, "alienBox_0001");
    Level::addAnimation("electric", "electric", "20=33, 1-33", false, true);
    electric = level->makeSprite("electric_0033");
    if (electric && node) {
        electric->setPosition(node->getAnchorPointInPoints());
        node->addChild(electric, 0, kElectricTag);
        level->playAnimation(electric, "electric");
    }
    Level::addAnimation("laser_splash", "laserSplash", "1-4", false, true);
    // Each ray gets its own splash: index 0 for the left ray and 1 for the right. The anchor of
    // 0.55 across and 0 up makes the splash rise from the hit point.
    for (gx::GxSprite*& s : splash) {
        s = level->createSprite(entryName, "laserSplash_0001", false);
        if (!s) continue;
        s->setAnchorPoint(gx::GxPoint(0.55f, 0.0f));
        s->setVisible(false);
        level->playAnimation(s, "laser_splash");
    }
}

void AlienBox::hideSplashes() {
    for (gx::GxSprite* s : splash) {
        if (s) s->setVisible(false);
    }
}

void AlienBox::update(float dt) {
    TaranBox::update(dt);
    // The base update may have killed the box this frame.
    if (!alive) return;
    if (idleLookDue()) playIdleLook("alien_look");

    // Losing the ball clears the sight time, so a ball that comes back must be watched for the
    // full 0.75 s again.
    if (!liveBall()) {
        seesPlayer = false;
        sightTime = 0.0f;
    } else if (seesPlayer) {
        if (sightTime < 0.75f) sightTime += dt;
        if (sightTime >= 0.75f) {
            // firing latches, so the direction is saved once per volley; saving again would store
            // the zero set below and the walk would be lost.
            if (!firing) {
                firing = true;
                savedDirection = direction;
                direction = 0;
                chargeTimer = 1.5f;
                raySoundId = level->playSound("alien_ray", false);
            }
            // While aiming, the spin of a non-static body is cut by 10% every frame.
            if (body && body->GetType() != rb_staticBody)
                body->SetAngularVelocity(body->GetAngularVelocity() * 0.9f);
        }
    } else {
        sightTime = 0.0f;
    }

    if (chargeTimer > 0) {
        chargeTimer -= dt;
        if (chargeTimer <= 0) {
            shots += 1;
            fireRays(dt);
            level->playAnimation(node, "alien_angry");
        }
    }
    // A positive rayTime means a volley is running, and fireRays keeps casting until it zeroes
    // rayTime.
    if (rayTime > 0) {
        fireRays(dt);
    } else {
        hideSplashes();
    }
}

void AlienBox::fireRays(float dt) {
    if (!alive || !node) return;
    const float reach = 2.0f * level->designWidth();
    for (int k = 0; k < 2; ++k) {
        const gx::GxPoint start = node->getPosition();
        const gx::GxPoint end(start.x + (k == 0 ? -reach : reach), start.y);
        RayCastClosestCallback ray;
        level->world->RayCast(&ray, rbVec2(start.x / kPointsPerMetre, start.y / kPointsPerMetre),
                              rbVec2(end.x / kPointsPerMetre, end.y / kPointsPerMetre));
        rayStart[k] = start;
        rayEnd[k] = end;
        // A miss hides that side's splash and leaves rayEnd at the full reach.
        if (!ray.hit) {
            if (splash[k]) splash[k]->setVisible(false);
            continue;
        }
        const gx::GxPoint p(ray.point.x * kPointsPerMetre, ray.point.y * kPointsPerMetre);
        const float a = std::atan2(ray.normal.y, ray.normal.x);
        Player* ball = level->player;
        // Every frame in which a ray touches the ball bumps the session counter, and the
        // achievement is reported only when the count reaches exactly 5.
        if (ball && ray.body == level->playerBody()) {
            if (++level->session().alienRayDeathCount == 5) level->reportAchievement(68);
            ball->killByLaser();
        }
        rayEnd[k] = p;
        if (splash[k]) {
            splash[k]->setPosition(p);
            // The normal's angle is turned from radians into degrees. For a normal pointing
            // straight up, a = π/2 gives -90 + 90 = 0, so the splash stands upright.
            splash[k]->setRotation(-57.29578f * a + 90.0f);
            splash[k]->setVisible(true);
        }
    }
    rayTime += dt;
    // This ends the volley like endVolley but leaves the ray sound playing. After at least two
    // volleys with the ball still live, the box dies.
    if (rayTime > 0.2f) {
        chargeTimer = sightTime = rayTime = 0.0f;
        firing = false;
        direction = savedDirection;
        if (shots >= 2 && liveBall()) die();
    }
}

void AlienBox::stopRaySound() {
    if (raySoundId == 0) return;
    level->stopSound(raySoundId);
    raySoundId = 0;
}

void AlienBox::endVolley() {
    chargeTimer = sightTime = rayTime = 0.0f;
    firing = false;
    direction = savedDirection;
    stopRaySound();
}

void AlienBox::electrocuteBall() {
    // The volley ends first, so the direction and the sound are settled before the ball is killed.
    endVolley();
    if (level->player) level->player->killByLaser();
    level->reportAchievement(67);
}

void AlienBox::hurtByEnemy() {
    electrocuteBall();
}

void AlienBox::bounceOffEnemy() {
    electrocuteBall();
}

void AlienBox::die() {
    // The effects play only on the first death, while Enemy::die runs on every call.
    if (alive) {
        if (node) node->removeChildByTag(kElectricTag, true);
        electric = nullptr;
        level->playAnimation(node, "alien_die");
        level->playEffect("box_boom");
        hideSplashes();
    }
    Enemy::die();
}
