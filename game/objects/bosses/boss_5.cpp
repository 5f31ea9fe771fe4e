#include "game/objects/bosses/boss_5.h"

#include <cmath>
#include <cstdlib>

#include "engine/scene/actions/action_instant.h"
#include "engine/scene/actions/action_interval.h"
#include "engine/scene/director.h"
#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/fixture.h"

namespace {

const char* const kBoss5Moods[5] = {"1-6, 5-2", nullptr, "1-13", nullptr, "1-11, 10-2"};
const BossProfile kBoss5 = {5,    0,    1800,  2.2f,    1.4f,        7.16f,  0.8f,
                            4.3f, 1.0f, 10.0f, 10.505f, kBoss5Moods, 359.0f, "boss5_crash"};

}  // namespace

Boss5::Boss5(Level* level) : BossBox(level, kBoss5), props(level) {}

void Boss5::startAt(int c) {
    const float W = screenWidth();
    if (c == 0) {
        placeAt(W - 160, 0);
        timer = 2.0f;
    }
    if (c == 1) {
        state = kBossLeaps;
        timer = 2.0f;
        step = 0;
        placeAt(W / 2, 0);
    }
    if (c == 2) {
        health = 0;
        state = kBossFinale;
        if (body && body->GetFixtureList()) body->GetFixtureList()->SetSensor(true);
    }
}

bool Boss5::beatsPlayer(Player& /*ball*/) {
    return true;
}

void Boss5::turnAround() {
    Enemy::turnAround();
    timer = health == 30 ? 2.0f : 0.75f;
}

void Boss5::buildParts(int checkPoint) {
    const float W = screenWidth(), H = screenHeight();
    if (node) node->setScale(gx::GxDirector::sharedDirector()->getContentScaleFactor());
    if (checkPoint >= 1) {
        if (rbBody* ball = level->playerBody()) {
            // Set down resting on the floor, whose top lies 664 points below the frame's top: any
            // lower and the ball starts inside the rock.
            const float radius = ball->GetFixtureList() ? ball->GetFixtureList()->GetShape()->m_radius : 0.0f;
            const float floorTop = (H - 664.0f) / kPointsPerMetre;
            ball->SetTransform(rbVec2(checkPoint == 2 ? W / 2 / kPointsPerMetre : 4.9f, floorTop + radius),
                               ball->GetAngle());
            Level::syncNodeWithBody(level->player->node, ball);
        }
    }
    if (checkPoint == 2) {
        // Defeated before this retry: it starts dead, so that no frame counts it as a kill again.
        alive = false;
        timer = 0;
    }
    props.build(state == kBossFinale);
}

int Boss5::tilt() const {
    if (!node) return 0;
    return std::abs(static_cast<int>(node->getRotation()) % 90);
}

void Boss5::runStates(float dt) {
    dampSpinWhenStanding(2.0f);
    if (state == kBossCharge) turnStandingOnAFace();
    everyFrame(dt);
}

void Boss5::turnStandingOnAFace() {
    if (onGround != 1 || !node) return;
    const int a = tilt();
    if (a >= 5 && a < 86) return;
    if ((direction == -1 && x() < patrolMinX) || (direction == 1 && x() > patrolMaxX)) turnAround();
}

void Boss5::everyFrame(float dt) {
    if (landCooldown > 0) landCooldown -= dt;
    const int a = tilt();
    if (state == kBossCharge && health == 30.0f && timer <= 0 && onGround == 1 && a < 5 &&
        (x() < patrolMinX || x() > patrolMaxX)) {
        enterLeaps();
    }
    if (alive && body) {
        if (a < 10 && landCooldown <= 0 && std::fabs(body->GetAngularVelocity()) > 0.75f) landingBoom(10);
        if (state == kBossLeaps && landCooldown <= 0 && landed) {
            landingBoom(20);
            if (mood == kMoodAngry && std::fabs(body->GetLinearVelocity().x) < 0.5f && node)
                props.fireBulletFan(*node);
        }
    }
    if (props.ballTouchesKey()) touchKey();
    if (node && props.stoneHits(*node) && stoneMayHurt()) hitByStone();
    if (state == kBossLeaps) {
        if (step == 0 && timer <= 0 && onGround == 1) {
            step = 1;
            if (mood != kMoodAngry) {
                mood = kMoodAngry;
                showMood("angry");
            }
            jump();
        }
        if (step == 1) {
            timer = 3.0f;
            step = 0;
        }
    }
    if (state == kBossFinale) {
        if (step == 0 && timer <= 0) {
            step = 1;
            props.setFinale(true);
        }
        if (step == 1) {
            if (level->player) level->player->onStairs = false;
            props.runCage(keyHits);
        }
    }
}

void Boss5::touchKey() {
    level->playEffect(state == kBossFinale ? "key_taken" : "boss5_triangle");
    if (state != kBossFinale) {
        props.dropStone();
        props.moveTriggerAcross();
        return;
    }
    const int before = keyHits--;
    if (before <= 1) {
        props.setFinale(false);
        props.openCage();
        level->destroyProjectiles();
        level->addScore(600, true, 0.0f);
        level->winLevel(2.0f);
    } else {
        props.offerKey();
    }
}

bool Boss5::stoneMayHurt() const {
    // The charge takes three stones; at half health the boss must leap before a stone hurts it
    // again, else a stone that comes down before it has turned skips the leaps and their
    // check-point. A stone that does not hurt lies where it fell.
    return state != kBossCharge || health > 30.0f;
}

void Boss5::hitByStone() {
    props.removeStone();
    hurtByEnemy();
    if (onGround == 1) landingBoom(20);
    if (health <= 0) {
        props.parkKey();
        props.showKey();
    }
}

void Boss5::hurtByEnemy() {
    // Rebuilt at a check-point, its stones must come one after another, as a ball that watches the
    // boss's leaps drops them: a ball rocked to and fro reaches the key now and then, too seldom.
    sinceBlow_ = 0.0f;
    level->addScore(200, true, 0.0f);
    takeDamage(10);
    showMood("pine");
    if (alive) {
        if (node) {
            node->runAction(gx::GxSequence::create(
                gx::GxDelayTime::create(1.0f),
                gx::GxCallFunc::create(this, static_cast<gx::SEL_CallFunc>(&Boss5::showAngry)), nullptr));
        }
    } else {
        if (body) {
            body->SetAwake(true);
            body->SetAngularVelocity(2.0f);
        }
        level->destroyProjectiles();
    }
}

void Boss5::enterLeaps() {
    if (!setState(kBossLeaps)) return;
    mood = kMoodAngry;
    showMood("angry");
    timer = 3.0f;
    if (!body) return;
    body->SetFixedRotation(true);
    if (body->GetType() == rb_dynamicBody) {
        body->SetAwake(true);
        body->ApplyLinearImpulse(rbVec2(x() < 512.0f ? 100.0f : -100.0f, 100.0f), body->GetWorldCenter());
    }
}

void Boss5::enterFinale() {
    if (!setState(kBossFinale)) return;
    if (body && body->GetFixtureList()) body->GetFixtureList()->SetSensor(true);
    timer = 4.0f;
    props.removeStairs();
}
