/*
 * Runs the ball. It reads the controls into the movement flags before the shared update, adds a
 * jump grace at the edge of the ground, resolves clashes with enemies over its contacts, and marks
 * where jumps are blocked. Each kind of death counts itself in the session, reports an achievement
 * at the fifth, starts the level's loss and passes on to the shared death code. Forces are scaled
 * by the level's player factor.
 */
#include "game/objects/player.h"

#include <cstdio>

#include "game/level/level.h"
#include "physics/body.h"
#include "physics/contact.h"
#include "physics/fixture.h"
#include "physics/world.h"

namespace {

struct AnimationSpec {
    const char* name;
    // True takes frames under the chosen skin's prefix, false under the shared player frames.
    bool skinPrefix;
    const char* frames;
    bool restore;
    bool repeat;
};

const AnimationSpec kAnimations[] = {
    {"pl_smile", true, "1, 3-7, 26=20, 7-3", true, false},
    {"pl_blink", true, "40, 41, 40", true, false},
    {"pl_water", true, "45", false, false},
    {"pl_die", false, "68-89", false, false},
    {"pl_pine", true, "90-95, 7=95, 93-90", true, false},
    {"pl_sad", true, "118-123", false, false},
    {"pl_screw", true, "134-142", false, false},
    {"pl_afraid", true, "147-150, 28=150, 150-147, 13=147, 194-196, 26=196, 196-194, 15=147", true, true},
    {"pl_electro", false, "201-222, 89", false, false},
};

}  // namespace

Player::Player(Level* owner) : LiveObject(owner) {
    health = 30;
    pushZeroSpeed = 11.0f;
    pushFullSpeed = 7.0f;
    pushForce = 35.8f;
    airMaxSpeed = 4.0f;
    airForce = 21.5f;
    maxSpin = 10.0f;
    spinTorque = 5.7f;
    jumpSpeed = 9.55f;
    crushImpulse = 15.0f;
    char skin[32];
    // A chrtNum of 3 gives the prefix player_03 and the first frame player_03_0001.
    std::snprintf(skin, sizeof skin, "player_%02d", level->session().chrtNum);
    frameName = std::string(skin) + "_0001";
    attachSprite(level->createSpriteWithBody("playerBall", frameName));
    // The ball's frames draw its round about their middle: turned about any other point, the round
    // would swing off the body as the ball rolls, into walls and off the screen's edge.
    if (node) node->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    if (body) {
        // With sleep off the body stays awake while it rests, so input forces act at once.
        body->SetSleepingAllowed(false);
        body->SetAwake(true);
        body->SetBullet(true);
    }
    for (const AnimationSpec& a : kAnimations) {
        Level::addAnimation(a.name, a.skinPrefix ? skin : "player", a.frames, a.restore, a.repeat);
    }
}

void Player::update(float dt) {
    // These are kept from before the shared update so the grace below can see the ball leave the
    // ground.
    const int wasOnGround = onGround;
    const bool wasJumpPressed = jumpPressed;
    // A dead ball's flags are not refreshed and keep their last values.
    if (alive) {
        moveLeft = level->leftPressed();
        moveRight = level->rightPressed();
        jumpPressed = level->jumpPressed();
        // On stairs a jump becomes a roll toward the side stairsSide names, and a half-second
        // block stops a grace jump from the same press.
        if (jumpPressed && onStairs) {
            jumpPressed = false;
            moveRight = stairsSide == -1;
            moveLeft = stairsSide == 1;
            jumpBlockTimer = 0.5f;
        }
        if (moveLeft || moveRight) hasMoved = true;
    }
    LiveObject::update(dt);
    if (!alive) return;

    // The grace is for a ball that rolled off an edge. One that jumped leaves the ground with its
    // jump cooldown still running; a grace opened then would give it a second jump in the air.
    if (!wasJumpPressed && wasOnGround == 1 && onGround == 0 && jumpTimer <= 0) coyoteTimer = 0.2f;
    // The grace opens only when exactly one ground contact is lost. One jump spends it, and it is
    // ignored while a clash or stairs block runs.
    if (jumpPressed && coyoteTimer > 0 && jumpBlockTimer <= 0) {
        coyoteTimer = 0;
        jump();
    }
    if (coyoteTimer > 0) coyoteTimer -= dt;
    if (jumpBlockTimer > 0) jumpBlockTimer -= dt;
    // With slopes on both sides, a press jumps even without ground.
    if (jumpPressed && slopeOnLeft && slopeOnRight) jump();

    if (hurtTimer <= 0 && body) {
        // alive and body are checked again because a clash can kill the ball partway through the
        // loop.
        for (rbContactEdge* e = body->GetContactList(); e && alive && body; e = e->next) {
            rbContact* c = e->contact;
            if (level->isBodyDead(e->other)) continue;
            if (!c->IsTouching() || !c->IsEnabled()) continue;
            if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
            auto* otherNode = static_cast<gx::GxNode*>(e->other->GetUserData());
            if (!otherNode) continue;
            if (e->other->m_chainSound && landed) level->playEffect("chain");
            auto* enemy = dynamic_cast<LiveObject*>(otherNode->getUserObject());
            if (!enemy || !enemy->isEnemy() || !enemy->alive || enemy->hurtTimer > 0) continue;
            // This is -1 when the ball is left of or level with the enemy, and hurtByEnemy then
            // throws the ball left at speed 5.
            clashSide = (enemy->body && body->GetPosition().x <= enemy->body->GetPosition().x) ? -1 : 1;
            // When the enemy wins, a ball at 10 health or less reports the enemy's achievement. An
            // enemy whose clash does not move the ball still bounces or is hurt itself.
            if (enemy->beatsPlayer(*this)) {
                if (health <= 10 && enemy->lowHealthClashAchievement() != 0) {
                    level->reportAchievement(enemy->lowHealthClashAchievement());
                }
                if (enemy->clashMovesPlayer()) hurtByEnemy();
                enemy->bounceOffEnemy();
            } else {
                if (enemy->clashMovesPlayer()) bounceOffEnemy();
                enemy->hurtByEnemy();
            }
            // After any clash, a held jump cannot use the grace for one second.
            jumpBlockTimer = 1.0f;
        }
    }
    jumpBlocked = node && level->blocksJumpAt(node->getPosition());
}

void Player::playJumpSound() {
    char name[16];
    std::snprintf(name, sizeof name, "pl_jump%d", level->random().next() % 3 + 1);
    level->playEffect(name);
}

void Player::jump() {
    if (jumpBlocked) return;
    // Only a jump whose cooldown is over plays, counts and reports; the base call still runs.
    if (jumpTimer <= 0) {
        playJumpSound();
        level->jumps += 1;
        if (node) level->ballJumped(node->getPosition());
    }
    LiveObject::jump();
}

void Player::bounceOffEnemy() {
    playJumpSound();
    if (body && body->GetType() != rb_staticBody) {
        // Vertical speed is set against gravity and horizontal speed is kept: upward gravity gives
        // -8.
        body->SetLinearVelocity(rbVec2(body->GetLinearVelocity().x, gravityY() > 0 ? -8.0f : 8.0f));
        body->SetAwake(true);
    }
    LiveObject::bounceOffEnemy();
}

void Player::hurtByEnemy() {
    level->playEffect("pl_damage");
    if (body && body->GetType() != rb_staticBody) {
        body->SetLinearVelocity(rbVec2(static_cast<float>(clashSide) * 5.0f, gravityY() > 0 ? -7.0f : 7.0f));
    }
    LiveObject::hurtByEnemy();
}

void Player::takeDamage(float amount) {
    LiveObject::takeDamage(amount);
    if (health > 0) level->playAnimation(node, "pl_pine");
    level->healthChanged(true);
}

void Player::countDeath(int* counter, int achievement) {
    *counter += 1;
    // The achievement is reported only at exactly the fifth death, so later deaths do not repeat
    // it; 0 means no achievement.
    if (*counter == 5 && achievement != 0) level->reportAchievement(achievement);
}

void Player::die() {
    if (alive) {
        level->playEffect("pl_angel");
        if (node) node->setRotation(0);
        level->playAnimation(node, "pl_die");
        level->loseLevel(1.5f);
    }
    LiveObject::die();
}

void Player::dieOnSpikes() {
    if (alive) countDeath(&level->session().spikeDeathCount, 80);
    die();
}

void Player::drown() {
    if (alive) {
        level->playEffect("pl_drown");
        level->playAnimation(node, "pl_water");
        countDeath(&level->session().drownCount, 11);
        level->loseLevel(1.0f);
    }
    LiveObject::drown();
}

void Player::fallIntoPit() {
    if (alive) {
        level->playEffect("pl_fall");
        level->playAnimation(node, "pl_screw");
        // Upward gravity counts toward the inverted-pit achievement instead.
        if (gravityY() > 0) {
            countDeath(&level->session().invertedPitFallCount, 69);
        } else {
            countDeath(&level->session().pitFallCount, 12);
        }
        level->loseLevel(0.9f);
        if (level->rules().pitFallTurnsGravity() && body) {
            // The sign of the new gravity follows the ball's vertical speed as it falls.
            const float g = body->GetLinearVelocity().y > 0 ? level->gravity : -level->gravity;
            level->world->SetGravity(rbVec2(0.0f, g));
        }
    }
    LiveObject::fallIntoPit();
}

void Player::killByLaser() {
    if (alive) {
        countDeath(&level->session().laserDeathCount, 36);
        level->playEffect("pl_laser");
        level->playAnimation(node, "pl_electro");
        level->loseLevel(1.5f);
    }
    // The base die is called directly so that Player::die's angel sound and pl_die do not replace
    // pl_electro.
    LiveObject::die();
}

void Player::cutByBlade() {
    if (alive) countDeath(&level->session().bladeDeathCount, 26);
    die();
}

void Player::crush() {
    if (alive) countDeath(&level->session().crushDeathCount, level->rules().crushDeathAchievement());
    LiveObject::crush();
}

void Player::markDead() {
    if (alive) {
        health = 0;
        level->healthChanged(true);
        level->session().deathCount += 1;
        level->host().logPlayerDie();
    }
    LiveObject::markDead();
}

void Player::applyImpulse(float x, float y) {
    // Every force, impulse and torque on the ball is scaled by the level's factor.
    const float k = level->playerForceScale();
    LiveObject::applyImpulse(x * k, y * k);
}

void Player::applyForce(float x, float y) {
    const float k = level->playerForceScale();
    LiveObject::applyForce(x * k, y * k);
}

void Player::applyTorque(float t) {
    LiveObject::applyTorque(t * level->playerForceScale());
}
