#include "game/objects/bosses/boss_box.h"

#include <cmath>
#include <cstdio>

#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/world.h"

namespace {

struct BossTuning {
    int scoreValue;
    int maxScore;
    float pushZeroSpeed, pushFullSpeed, pushForce, airMaxSpeed, airForce, maxSpin, spinTorque, jumpSpeed;
};

// Boss 3 has no air control of its own; it steers in the air like boss 1.
const BossTuning kTuning[5] = {
    {700, 2100, 5.5f, 3.5f, 17.9f, 2.0f, 10.75f, 5.0f, 16.0f, 9.55f},
    {600, 1800, 5.5f, 3.5f, 17.9f, 2.4f, 12.9f, 5.0f, 16.0f, 9.0f},
    {0, 1200, 5.5f, 3.5f, 17.9f, 2.0f, 10.75f, 5.0f, 16.0f, 9.0f},
    {300, 300, 5.5f, 3.5f, 17.9f, 2.0f, 10.75f, 5.0f, 10.0f, 9.55f},
    {0, 1800, 2.2f, 1.4f, 7.16f, 0.8f, 4.3f, 1.0f, 10.0f, 10.505f},
};

struct MoodFrames {
    const char* mood;
    const char* frames[3];  // bosses 1, 2 and 4; boss 3; boss 5 (null: the boss has no such mood)
};

const MoodFrames kMoods[] = {
    {"base", {"1-6, 5-1", "1-6, 5-1", "1-6, 5-2"}},
    {"static", {"1-6, 5-1", "1-10", nullptr}},
    {"angry", {"1-5, 6, 3=5, 4-1", "1-12", "1-13"}},
    {"tired", {"10-19, 18-10", "10-19, 18-10", nullptr}},
    {"pine", {"1-21", "1-11, 10-2", "1-11, 10-2"}},
};

std::string bossText(const char* pattern, int number) {
    char text[48];
    std::snprintf(text, sizeof text, pattern, number);
    return text;
}

}  // namespace

BossBox::BossBox(Level* owner, int number) : Enemy(owner, "bossBox"), bossNumber(number) {
    if (bossNumber < 1 || bossNumber > 5) bossNumber = 1;
    health = 60;
    const BossTuning& t = kTuning[bossNumber - 1];
    scoreValue = t.scoreValue;
    level->maxScore = t.maxScore;
    pushZeroSpeed = t.pushZeroSpeed;
    pushFullSpeed = t.pushFullSpeed;
    pushForce = t.pushForce;
    airMaxSpeed = t.airMaxSpeed;
    airForce = t.airForce;
    maxSpin = t.maxSpin;
    spinTorque = t.spinTorque;
    jumpSpeed = t.jumpSpeed;
    crushImpulse = 50;
    onGround = 1;
}

void BossBox::build() {
    setupBody(name);
    const float W = screenWidth();
    const int c = level->session().checkPoint;
    Player* player = level->player;
    // Direct assignments: a rebuilt boss does not set check-points again.
    if (c == 0) {
        if (player) player->controlEnabled = false;
        if (bossNumber == 3 || bossNumber == 5) placeAt(W - 160, 0);
        if (bossNumber == 5) timer = 2.0f;
    } else {
        health = 30;
        if (bossNumber == 3 || (bossNumber == 4 && c == 1)) placeAt(W + 160, 0);
    }
    if (c == 2) {
        switch (bossNumber) {
            case 1:
            case 4:
                state = 4;
                break;
            case 2:
                enterState2();
                break;
            case 3:
                state = 3;
                break;
            case 5:
                health = 0;
                state = 10;
                if (body && body->GetFixtureList()) body->GetFixtureList()->SetSensor(true);
                break;
        }
    } else if (c == 1) {
        switch (bossNumber) {
            case 1:
            case 2:
                state = 3;
                break;
            case 3:
                state = 7;
                break;
            case 4:
                state = 8;
                step = 4;
                level->world->SetGravity(rbVec2(0, level->gravity));
                break;
            case 5:
                state = 9;
                timer = 2.0f;
                step = 0;
                placeAt(W / 2, 0);
                break;
        }
    }
    buildParts(c);
}

void BossBox::setupAnimations() {
    level->host().loadAtlas(bossText("Boss_%d", bossNumber));
    const int column = bossNumber == 3 ? 1 : bossNumber == 5 ? 2 : 0;
    for (const MoodFrames& m : kMoods) {
        const char* frames = m.frames[column];
        if (!frames) continue;
        const std::string animation = bossText("boss%d_", bossNumber) + m.mood;
        Level::addAnimation(animation, animation, frames, false, true);
    }
}

void BossBox::setupBody(const std::string& entryName) {
    setupAnimations();
    frameName = bossText("boss%d_base_0001", bossNumber);
    attachSprite(level->createSpriteWithBody(entryName, frameName));
    if (body) {
        body->SetSleepingAllowed(false);
        body->SetAwake(true);
    }
    showMood("base");
}

float BossBox::x() const {
    return node ? node->getPosition().x : 0.0f;
}

float BossBox::screenWidth() const {
    return level->designWidth();
}

float BossBox::screenHeight() const {
    return level->designHeight();
}

Player* BossBox::ball() const {
    return liveBall();
}

bool BossBox::gone(const Enemy* box) {
    return !box || !box->alive;
}

// ---------------------------------------------------------------- shared operations

bool BossBox::setState(int newState) {
    if (state == newState) return false;
    state = newState;
    level->bankCounters();
    step = 0;
    LevelSession& s = level->session();
    if (s.mode != 0) return true;
    switch (newState) {
        case 2:
            if (bossNumber == 2) s.checkPoint = 2;
            break;
        case 3:
            s.checkPoint = bossNumber == 3 ? 2 : 1;
            break;
        case 4:
            if (bossNumber == 1 || bossNumber == 4) s.checkPoint = 2;
            break;
        case 7:
        case 8:
        case 9:
            s.checkPoint = 1;
            break;
        case 10:
            s.checkPoint = 2;
            break;
        default:
            break;
    }
    return true;
}

void BossBox::showMood(const std::string& moodName) {
    if (moodName == "angry") level->playEffect("boss_grrr");
    if (moodName == "tired") level->playEffect("boss_tired");
    if (moodName == "pine") level->playEffect(bossNumber == 5 ? "boss5_crash" : "boss_damage");
    if (node) level->playAnimation(node, bossText("boss%d_", bossNumber) + moodName);
}

void BossBox::placeAt(float screenX, float angle) {
    if (!body) return;
    const float k = bossNumber == 5 ? 359.0f : 286.0f;
    const float metre = static_cast<float>(kPointsPerMetre);
    body->SetTransform(rbVec2(screenX / metre, (screenHeight() - k * 1.6f) / metre), angle);
}

void BossBox::setWallCollision(bool on) {
    const int group = on ? 0 : -1;
    level->setGroupIndex(body, group);
    level->setGroupIndex(level->frameLeftBody, group);
    level->setGroupIndex(level->frameRightBody, group);
}

void BossBox::landingBoom(float amplitude) {
    level->shakeScreen(amplitude);
    level->playEffect("boss_jump_boom");
    if (level->volume == 4 && state == 4) {
        const rbVec2 g = level->world->GetGravity();
        level->world->SetGravity(rbVec2(0, -g.y));
    }
    landCooldown = 1.0f;
}

bool BossBox::isBeyondPatrol() const {
    const float at = x();
    return (moveRight && at > patrolMaxX) || (moveLeft && at < patrolMinX);
}

void BossBox::rest(float seconds) {
    if (mood != 2) {
        mood = 2;
        showMood("tired");
    }
    timer = seconds;
}

void BossBox::faceCentre() {
    direction = x() < screenWidth() / 2 ? 1 : -1;
}

void BossBox::enterState2() {
    if (!setState(2)) return;
    direction = -1;
    if (mood != 3) {
        mood = 3;
        showMood("angry");
    }
}

void BossBox::enterState3() {
    if (!setState(3)) return;
    direction = 0;
    mood = 3;
    showMood("angry");
}

void BossBox::enterState4() {
    if (!setState(4)) return;
    direction = 0;
    mood = 3;
    showMood("angry");
}

void BossBox::enterState8() {
    if (!setState(8)) return;
    direction = 0;
    mood = 3;
    showMood("angry");
}

// ---------------------------------------------------------------- update

void BossBox::update(float dt) {
    Enemy::update(dt);
    if (!alive && bossNumber != 5) return;

    if (timer > 0) {
        timer -= dt;
        controlEnabled = false;
    } else {
        if (state == 1) {
            switch (bossNumber) {
                case 2:
                    setState(5);
                    break;
                case 3:
                    state = 6;
                    break;
                default:
                    enterState2();
                    break;
            }
        }
        if (bossNumber != 5 && mood != 3) {
            mood = 3;
            showMood(state == 2 || state == 4 || state == 6 ? "angry" : "static");
        }
        controlEnabled = true;
        if (level->player) level->player->controlEnabled = true;
    }

    if (landed && jumped && mood == 3 && bossNumber != 5) landingBoom(20);
    if (onGround == 1 && jumpTimer <= 0) jumped = false;
    if (bossNumber == 3 && limitBody && body) limitBody->SetTransform(body->GetPosition(), 0);
    if (body) {
        if (bossNumber == 3) body->m_angularDamping = direction == 0 ? 3.0f : 0.0f;
        if (bossNumber >= 4) body->m_angularDamping = direction == 0 ? 2.0f : 0.0f;
    }
    runStates(dt);
}

void BossBox::chargeTurning() {
    if (state != 2) return;
    if (bossNumber == 2) jumpPressed = true;
    if (isBeyondPatrol()) turnAround();
}

bool BossBox::atTiringPoint() const {
    if (level->volume == 4) return true;
    if (!node || !body) return false;
    const float y = node->getPosition().y;
    const float H = screenHeight();
    return y > H - 464 && y < H - 448 && body->GetLinearVelocity().y < 0;
}

void BossBox::chase(float dt) {
    if (chaseTime > maxChaseTime && atTiringPoint()) {
        jumpPressed = false;
        if (mood != 2) {
            mood = 2;
            showMood("tired");
        }
        timer = 3.0f;
        chaseTime = 0;
    } else if (timer <= 0) {
        chaseTime += dt;
        jumpPressed = true;
        Player* target = level->player;
        const bool left = target && target->node && target->node->getPosition().x < x();
        moveLeft = left;
        moveRight = !left;
    }
}

// ---------------------------------------------------------------- combat rules

bool BossBox::beatsPlayer(Player& /*ball*/) {
    return mood == 3 || level->volume == 5;
}

void BossBox::hurtByEnemy() {
    timer = 0.75f;
    if (mood == 2) {
        LiveObject::hurtByEnemy();
        showMood("pine");
    }
    mood = 1;
}

void BossBox::takeDamage(float amount) {
    LiveObject::takeDamage(amount);
    if (level->inGameMenu) level->inGameMenu->updateHealthBar(true);
}

void BossBox::bounceOffEnemy() {
    Player* target = ball();
    if (alive && target && target->node) {
        const float ballX = target->node->getPosition().x;
        if ((direction > 0 && ballX > x()) || (direction < 0 && ballX < x())) direction = -direction;
    }
    if (state == 9 && body && target && target->body) {
        const float above = body->GetPosition().y - target->body->GetPosition().y;
        if (above > 2.0f && body->GetLinearVelocity().y < -0.5f) {
            target->die();
            return;
        }
    }
    Enemy::bounceOffEnemy();
}

void BossBox::turnAround() {
    Enemy::turnAround();
    if (bossNumber == 5) {
        timer = health == 30 ? 2.0f : 0.75f;
    } else if (mood != 2) {
        mood = 2;
        timer = 2.0f;
        showMood("tired");
    }
}

void BossBox::jump() {
    if (jumpTimer <= 0) {
        level->playEffect("boss_jump");
        jumped = true;
    }
    LiveObject::jump();
}

void BossBox::die() {
    const bool wasAlive = alive;
    // The body stays in the world: the defeated boss lies where it fell.
    Enemy::markDead();
    if (wasAlive) defeated();
}

void BossBox::defeated() {
    level->winLevel(2.0f);
}

void BossBox::cutByBlade() {}

void BossBox::applyImpulse(float ix, float iy) {
    if (std::fabs(ix) < 100) LiveObject::applyImpulse(ix, iy);
}

void BossBox::applyForce(float fx, float fy) {
    if (std::fabs(fx) < 100) LiveObject::applyForce(fx, fy);
}

void BossBox::applyTorque(float t) {
    if (std::fabs(t) < 100) LiveObject::applyTorque(t);
}
