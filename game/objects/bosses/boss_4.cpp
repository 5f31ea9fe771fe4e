#include "game/objects/bosses/boss_4.h"

#include <algorithm>
#include <cmath>

#include "game/level/level.h"
#include "game/objects/graviton.h"
#include "game/objects/laser_line.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/shape.h"
#include "physics/world.h"

namespace {

const BossProfile kBoss4 = {4,      300,          300,  5.5f,  3.5f,  17.9f,
                            2.0f,   10.75f,       5.0f, 10.0f, 9.55f, kChargingBossMoods,
                            286.0f, "boss_damage"};

}  // namespace

Boss4::Boss4(Level* level) : BossBox(level, kBoss4) {}

void Boss4::startAt(int c) {
    if (c == 0) return;
    // Rebuilt at a check-point it stands still, as it does when it enters either phase in play:
    // with the level file's direction the boss, unseen and passing through the walls, would walk
    // back into the room while the laser lines close in.
    direction = 0;
    // Either phase begins in play with the boss away beyond a side wall.
    placeAt(screenWidth() + 160, 0);
    if (c == 1) {
        state = kBossLasers;
        step = 4;
    }
    if (c == 2) state = kBossChase;
    // Both phases begin in play with gravity up (the lasers turn it up, and the chase follows
    // them); a restart gives the same, not the way down that only the right pad gives.
    level->world->SetGravity(rbVec2(0, level->gravity));
    // The ball waits against the ceiling in the middle of the room, where the laser lines leave
    // it room when they meet, and the boss holds back a moment longer than after its intro.
    placeBallOnCeiling();
    timer = kRestartPause + (c == 2 ? kChaseRestartExtraPause : 0.0f);
}

void Boss4::placeBallOnCeiling() {
    rbBody* ball = level->playerBody();
    const rbFixture* round = ball ? ball->GetFixtureList() : nullptr;
    if (!round || !level->player) return;
    const float x = screenWidth() / 2 / kPointsPerMetre;
    const rbVec2 from(x, ball->GetPosition().y);
    float ceiling = 0;
    if (!level->firstSurfaceAlong(from, rbVec2(x, screenHeight() / kPointsPerMetre), &ceiling)) return;
    // 3 points clear of it: the ball settles against it at once.
    const float y = ceiling - round->GetShape()->m_radius - 3.0f / kPointsPerMetre;
    ball->SetTransform(rbVec2(x, y), 0.0f);
    Level::syncNodeWithBody(level->player->node, ball);
}

int Boss4::checkPointOfState(BossState newState) const {
    return newState == kBossChase ? 2 : BossBox::checkPointOfState(newState);
}

void Boss4::landingBoom(float amplitude) {
    BossBox::landingBoom(amplitude);
    if (state == kBossChase) {
        const rbVec2 g = level->world->GetGravity();
        level->world->SetGravity(rbVec2(0, -g.y));
    }
}

void Boss4::hurtByEnemy() {
    if (state == kBossCharge && health <= 30.0f) {
        timer = 0.75f;
        mood = kMoodCalm;
        return;
    }
    BossBox::hurtByEnemy();
}

bool Boss4::chargeEarned() const {
    return !graviton2 || graviton2->turnedGravity;
}

void Boss4::buildParts(int checkPoint) {
    if (checkPoint >= 1) {
        // The retry starts with the boss away (the lasers closing in, or the chase about to
        // bring it back through the wall).
        if (node) node->setVisible(false);
        setWallCollision(false);
    }
    laser1 = dynamic_cast<LaserLine*>(level->makeObject("LaserLine", "laser_1", nullptr, 0.0f));
    laser2 = dynamic_cast<LaserLine*>(level->makeObject("LaserLine", "laser_2", nullptr, 0.0f));
    graviton1 = dynamic_cast<Graviton*>(level->createGraviton("grav_1"));
    graviton2 = dynamic_cast<Graviton*>(level->createGraviton("grav_2"));
    if (checkPoint >= 1) {
        if (graviton1) graviton1->active = false;
        if (graviton2) graviton2->active = false;
    }
}

void Boss4::runStates(float dt) {
    dampSpinWhenStanding(2.0f);
    if (state == kBossCharge) turnOnFloorOrCeiling();
    if (state == kBossCharge && health == 30.0f && timer <= 0 && chargeEarned()) enterLasers();
    if (state == kBossChase) {
        chaseRules();
        chase(dt);
    }
    if (state == kBossLasers) runLasers(dt);
}

void Boss4::turnOnFloorOrCeiling() {
    if (onGround != 1 || !node) return;
    const double W = screenWidth(), H = screenHeight();
    // On screens wider than 16:9 the room's floor and ceiling lie further apart.
    const double k = W / H > 16.0 / 9.0 ? 1.0 - (16.0 / 9.0) / (W / H) : 0.0;
    const double y = node->getPosition().y;
    const float gravityY = level->world->GetGravity().y;
    if (direction == -1 && x() < patrolMinX) {
        if (y > (H - 288) - k * H * 0.5 && gravityY > 0) turnAround();
    } else if (direction == 1 && x() > patrolMaxX) {
        if (y < (H - 560) + k * H * 0.5 && gravityY < 0) turnAround();
    }
}

void Boss4::chaseRules() {
    if (node) node->setVisible(true);
    airMaxSpeed = 6.0f;
    airForce = 32.25f;
    if (Player* player = level->player) {
        player->airMaxSpeed = 7.0f;
        player->airForce = 37.625f;
    }
    // Rebuilt at a check-point, every chase is short: a ball that comes back there meets the
    // boss's rests often enough to fight it without a replay's precision.
    if (rebuiltAt > 0) {
        maxChaseTime = kRestartChase;
    } else {
        if (health < 30) maxChaseTime = 7.0f;
        if (health < 20) maxChaseTime = 9.0f;
    }
    if (!wallsRestored && x() > 160 && x() < screenWidth() - 160) {
        wallsRestored = true;
        setWallCollision(true);
    }
    if (body) body->m_linearDamping = body->GetLinearVelocity().Length() > 10.0f ? 2.0f : 0.0f;
}

void Boss4::runLasers(float dt) {
    const float W = screenWidth();
    if (step == 0) {
        direction = 0;
        timer = 1.0f;
        step = 1;
        if (graviton1) graviton1->active = false;
        if (graviton2) graviton2->active = false;
        level->world->SetGravity(rbVec2(0.0f, level->gravity));
    }
    if (step == 1 && timer <= 0) {
        setWallCollision(false);
        // It leaves through the nearer side wall.
        direction = x() < W / 2 ? -1 : 1;
        step = 2;
    }
    if (step == 2 && timer <= 0 && (x() < -160 || x() > W + 160)) {
        direction = 0;
        timer = 1.0f;
        step = 4;
        return;
    }
    if (step == 4 && timer <= 0 && closeInLasers(dt)) {
        timer = 1.5f;
        step = 9;
        laserSpeed = 3.0f;
        return;
    }
    if (step == 9 && timer < 1.0f && openLasers()) enterChase();
}

bool Boss4::closeInLasers(float dt) {
    if (!laser1 || !laser2) return false;
    const float target = screenWidth() / 2 - laserGap / 2;
    const float at = laser1->lineX();
    if (at >= target) return true;
    // Full speed while far off, down to half speed over the last stretch.
    const float f = std::clamp(std::fabs(target - at) * dt / (laserSpeed * 0.5f), 0.5f, 1.0f);
    laser1->moveBy(f * laserSpeed);
    laser2->moveBy(-f * laserSpeed);
    return false;
}

bool Boss4::openLasers() {
    if (!laser1 || !laser2) return false;
    if (laser1->lineX() <= -laserMargin) return true;
    // Faster and faster while the timer runs out (it stops just below 0).
    laser1->moveBy((1.0f - timer) * -laserSpeed);
    laser2->moveBy((1.0f - timer) * laserSpeed);
    return false;
}
