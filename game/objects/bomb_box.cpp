/*
 * Adds a fuse to the ram box. light arms the bomb once and starts a 2 s fuse; update counts the
 * fuse down, blinks faster and faster, and calls explode when it runs out. explode damages the
 * ball by its distance, adds that damage to the level's total, arms nearby bombs with a 0.15 s
 * fuse, pushes dynamic bodies that set bombs off, then dies. While armed, the bomb does not turn,
 * fall into pits or grow angry.
 */
#include "game/objects/bomb_box.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/actions/animate.h"
#include "engine/scene/actions/animation.h"
#include "engine/scene/actions/animation_cache.h"
#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/contact.h"
#include "physics/world.h"

namespace {

constexpr float kBlastRadius = 5.0f;

// Bands by distance: 2.9 gives 30, 3.5 gives 20, 4.9 gives 10, and 5 or more gives 0.
float damageAt(float distance) {
    if (distance < 3.0f) return 30.0f;
    if (distance < 4.0f) return 20.0f;
    if (distance < 5.0f) return 10.0f;
    return 0.0f;
}

}  // namespace

BombBox::BombBox(Level* owner, const std::string& entryName) : TaranBox(owner, entryName) {}

void BombBox::setupAnimations() {
    level->host().loadAtlas("BombBox");
    Level::addAnimation("bomb_angry", "bombBox", kEnemyAngryFrames, true, false);
    Level::addAnimation("bomb_look", "bombBox", kEnemyLookFrames, true, false);
    Level::addAnimation("bomb_pine", "bombBox", "123-130", true, false);
    Level::addAnimation("bomb_die", "bombBox", "132-152", false, false);
    Level::addAnimation("bomb_boom", "bombBox", "5=0, 5=1", false, true);
}

void BombBox::setupBody(const std::string& entryName) {
    buildBody(entryName, "bombBox_0001");
}

void BombBox::light() {
    // Lighting twice does not restart the fuse.
    if (armed) return;
    armed = true;
    fuseTimer = 2.0f;
    level->playAnimation(node, "bomb_boom");
}

void BombBox::stopBomb() {
    direction = 0;
    angry = false;
    // Only a non-static body on a conveyor has its velocity set, to the conveyor speed with no
    // vertical part.
    if (body && body->m_conveyorSpeed != 0.0f && body->GetType() != rb_staticBody) {
        body->SetLinearVelocity(rbVec2(body->m_conveyorSpeed, 0.0f));
    }
}

void BombBox::becomeAngry() {
    // Anger is allowed only at a health of exactly 20 and while the fuse is unlit.
    if (health != 20 || angry || armed) return;
    level->playAnimation(node, "bomb_angry");
    angry = true;
}

void BombBox::calmDown() {
    if (health != 20) return;
    Level::stopAnimation(node, "bomb_angry");
    angry = false;
}

void BombBox::hurtByEnemy() {
    stopBomb();
    // A burning fuse protects it: the bomb goes off anyway.
    if (armed) return;
    light();
    calmDown();
    if (health == 20 && node) {
        if (gx::GxAnimation* pine =
                gx::GxAnimationCache::sharedAnimationCache()->animationByName("bomb_pine")) {
            node->runAction(gx::GxAnimate::create(pine));
        }
    }
    LiveObject::hurtByEnemy();
}

void BombBox::bounceOffEnemy() {
    // An armed bomb that is bounced on goes off at once instead of waiting for its fuse.
    if (armed) {
        explode();
        return;
    }
    stopBomb();
    light();
}

void BombBox::crush() {
    stopBomb();
    light();
}

void BombBox::fallIntoPit() {
    // An armed bomb ignores a pit, so its explosion still happens.
    if (!armed) Enemy::fallIntoPit();
}

void BombBox::turnAround() {
    if (!armed) TaranBox::turnAround();
}

void BombBox::die() {
    if (alive) {
        level->playAnimation(node, "bomb_die");
        level->playEffect("boom");
    }
    Enemy::die();
}

void BombBox::update(float dt) {
    TaranBox::update(dt);
    if (!alive) return;
    if (seesPlayer && angry && !armed) light();
    if (armed) {
        fuseTimer -= dt;
        // explode kills the bomb, hence the alive check after it.
        if (fuseTimer < 0) explode();
    }
    if (!alive) return;
    // On boss levels, an armed bomb walking into a wall on that side goes off at once.
    if (level->isBossLevel && armed && ((wallOnLeft && direction == -1) || (wallOnRight && direction == 1))) {
        explode();
        if (!alive) return;
    }
    if (body) {
        for (rbContactEdge* e = body->GetContactList(); e; e = e->next) {
            // This is checked every frame; light makes repeat calls harmless.
            if (e->contact->IsTouching() && e->contact->IsEnabled() && e->other->m_detonatesBombs) light();
        }
    }
    if (armed && fuseTimer > 0) {
        if (blinkTimer >= 0) {
            blinkTimer -= dt;
        } else {
            // The blink gap shrinks with the fuse: a 2 s fuse gives about 0.14 s, and 0.5 s gives
            // about 0.07 s. The sound plays on every second toggle.
            blinkTimer = std::sqrt(fuseTimer * 0.01f);
            if (blinkState == 1) {
                blinkState = 2;
                level->playEffect("flashlight_blink");
            } else {
                blinkState = 1;
            }
        }
    }
    if (idleLookDue()) playIdleLook("bomb_look");
}

void BombBox::explode() {
    if (!alive) return;
    // The damage band comes from sightDistance, the distance at which the box sees the ball.
    const float damage = damageAt(sightDistance);
    level->bombDamage += damage;
    Player* ball = level->player;
    // Only a blast that kills a living ball counts as a bomb kill; a ball already dead, or out
    // of reach, was not killed by it.
    if (ball && ball->alive && damage > 0 && ball->health <= damage) level->reportAchievement(35);
    if (ball && damage != 0) ball->takeDamage(damage);
    // This is reported only for a bomb whose achievement is 30, and only while neither the banked
    // damage nor this level's damage is above zero.
    if (achievement == 30 && level->session().bankedBombDamage + level->bombDamage == 0) {
        level->reportAchievement(30);
    }
    if (body) {
        // Distances are measured from the body origin, but impulses are applied at the centre of
        // mass.
        const rbVec2 centre = body->GetPosition();
        const rbVec2 blastPoint = body->GetWorldCenter();
        for (rbBody* b = level->world->GetBodyList(); b; b = b->GetNext()) {
            if (level->isBodyDead(b)) continue;
            const rbVec2 offset = b->GetPosition() - centre;
            const float e = offset.Length();
            if (e >= kBlastRadius) continue;
            if (auto* bomb = dynamic_cast<BombBox*>(level->objectOfBody(b))) {
                bomb->stopBomb();
                // Bombs that are already lit keep their own fuse; unlit ones get 0.15 s.
                if (!bomb->armed) {
                    bomb->armed = true;
                    bomb->fuseTimer = 0.15f;
                    level->playAnimation(bomb->node, "bomb_boom");
                }
            }
            if (b->m_detonatesBombs && b->GetType() == rb_dynamicBody) {
                // The push weakens with distance: 0.5 m gives 5 and 2.5 m gives 2. At almost zero
                // distance the raw offset is used instead of dividing by e.
                const float strength = 5.0f / std::max(e, 1.0f);
                const rbVec2 way = e < 1.1920929e-7f ? offset : (1.0f / e) * offset;
                b->ApplyLinearImpulse(strength * way, blastPoint);
            }
        }
    }
    die();
}
