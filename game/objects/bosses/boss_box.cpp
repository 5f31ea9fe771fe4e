/*
 * Shared base of the boss boxes: the constructor copies a BossProfile's tuning into the Enemy
 * fields, and build() reads the session's check-point, sets health and rebuiltAt, then calls the
 * startAt and buildParts hooks. Each frame update() counts down the shared timer, which holds boss
 * control off while it runs, then ends the intro, judges landings, restores health in rebuilt
 * fights and hands over to runStates. setState is the one path that changes state: it resets step
 * to 0 and, in normal mode, records the check-point that checkPointOfState gives. The combat
 * overrides decide clashes with the ball, glances, blows and death.
 */
#include "game/objects/bosses/boss_box.h"

#include <cmath>
#include <cstdio>

#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/fixture.h"
#include "physics/world.h"

namespace {

// How fast (m/s) a ball that glanced off a boss is pushed aside.
constexpr float kGlanceSpeed = 5.0f;
// A fight rebuilt at a check-point is won by blows that follow one another: this long (seconds)
// without one and the boss is whole again (as rebuilt). Play that has learned the fight strikes
// again within a rest or two; blind input that strikes now and then, minutes apart, does not.
constexpr float kRecoverSeconds = 12.0f;
// Health of a boss rebuilt at a check-point, half of the 60 a fresh boss starts with; recovery
// restores this same value.
constexpr float kRebuiltHealth = 30.0f;

// In the same order as a profile's moodFrames: entry i names the animation "boss<n>_" plus this
// word.
const char* const kMoods[] = {"base", "static", "angry", "tired", "pine"};

// Truncated to 47 characters by snprintf; "boss%d_" with 3 gives "boss3_".
std::string bossText(const char* pattern, int number) {
    char text[48];
    std::snprintf(text, sizeof text, pattern, number);
    return text;
}

}  // namespace

// Frame specs in kMoods order for profiles that share them (Boss4's profile uses these).
const char* const kChargingBossMoods[5] = {"1-6, 5-1", "1-6, 5-1", "1-5, 6, 3=5, 4-1", "10-19, 18-10",
                                           "1-21"};

BossBox::BossBox(Level* owner, const BossProfile& profile)
    : Enemy(owner, "bossBox"), bossNumber(profile.number), profile_(profile) {
    health = 60;
    scoreValue = profile.scoreValue;
    level->maxScore = profile.maxScore;
    pushZeroSpeed = profile.pushZeroSpeed;
    pushFullSpeed = profile.pushFullSpeed;
    pushForce = profile.pushForce;
    airMaxSpeed = profile.airMaxSpeed;
    airForce = profile.airForce;
    maxSpin = profile.maxSpin;
    spinTorque = profile.spinTorque;
    jumpSpeed = profile.jumpSpeed;
    crushImpulse = 50;
    onGround = 1;
}

// Order matters: setupBody makes the body before startAt moves it with placeAt, and rebuiltAt is
// set before startAt and buildParts, which read it.
void BossBox::build() {
    setupBody(name);
    const int c = level->session().checkPoint;
    // Direct assignments: a rebuilt boss does not set check-points again.
    if (c == 0) {
        // In a fresh fight the ball waits; update gives control back once the boss's timer has run
        // out.
        if (Player* player = level->player) player->controlEnabled = false;
    } else {
        health = kRebuiltHealth;
    }
    rebuiltAt = c;
    startAt(c);
    buildParts(c);
}

void BossBox::setupAnimations() {
    level->host().loadAtlas(bossText("Boss_%d", bossNumber));
    // A null frame spec skips that mood, so no animation is made for it (Boss5 leaves out two).
    for (int i = 0; i < 5; ++i) {
        const char* frames = profile_.moodFrames[i];
        if (!frames) continue;
        const std::string animation = bossText("boss%d_", bossNumber) + kMoods[i];
        Level::addAnimation(animation, animation, frames, false, true);
    }
}

void BossBox::setupBody(const std::string& entryName) {
    setupAnimations();
    frameName = bossText("boss%d_base_0001", bossNumber);
    attachSprite(level->createSpriteWithBody(entryName, frameName));
    if (body) {
        // Sleeping is off so the body stays simulated while it stands still between moves.
        body->SetSleepingAllowed(false);
        body->SetAwake(true);
    }
    showMood("base");
}

// With no node this reads 0, the left edge of the screen.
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

// A null box counts as gone.
bool BossBox::gone(const Enemy* box) {
    return !box || !box->alive;
}

// ---------------------------------------------------------------- shared operations

bool BossBox::setState(BossState newState) {
    // False for the current state lets the enter* methods skip their mood changes when nothing
    // changed.
    if (state == newState) return false;
    state = newState;
    level->bankCounters();
    step = 0;
    LevelSession& s = level->session();
    // Outside normal mode the state still changes but no check-point is recorded.
    if (s.mode != kModeNormal) return true;
    const int checkPoint = checkPointOfState(newState);
    // -1 means the state has no check-point, so the last one recorded stays.
    if (checkPoint >= 0) s.checkPoint = checkPoint;
    return true;
}

int BossBox::checkPointOfState(BossState newState) const {
    switch (newState) {
        case kBossCallHelp:
        case kBossHammerWaves:
        case kBossLasers:
        case kBossLeaps:
            return 1;
        case kBossFinale:
            return 2;
        default:
            return -1;
    }
}

void BossBox::showMood(const std::string& moodName) {
    if (moodName == "angry") level->playEffect("boss_grrr");
    if (moodName == "tired") level->playEffect("boss_tired");
    if (moodName == "pine") level->playEffect(profile_.pineSound);
    if (node) level->playAnimation(node, bossText("boss%d_", bossNumber) + moodName);
}

// The centre stands standHeight × 1.6 points above the screen's bottom: with standHeight 286 that
// is 457.6 points, divided by kPointsPerMetre for the body.
void BossBox::placeAt(float screenX, float angle) {
    if (!body) return;
    const float k = profile_.standHeight;
    body->SetTransform(rbVec2(screenX / kPointsPerMetre, (screenHeight() - k * 1.6f) / kPointsPerMetre),
                       angle);
}

void BossBox::setWallCollision(bool on) {
    // The boss and both side walls get group -1 together, which lets them pass through one
    // another; 0 gives them ordinary contact again.
    const int group = on ? 0 : -1;
    level->setGroupIndex(body, group);
    level->setGroupIndex(level->frameLeftBody(), group);
    level->setGroupIndex(level->frameRightBody(), group);
}

void BossBox::landingBoom(float amplitude) {
    level->shakeScreen(amplitude);
    level->playEffect("boss_jump_boom");
    // Boss5 waits for this second to pass before it booms again.
    landCooldown = 1.0f;
}

bool BossBox::isBeyondPatrol() const {
    const float at = x();
    // Read from the move flags, not direction.
    return (moveRight && at > patrolMaxX) || (moveLeft && at < patrolMinX);
}

void BossBox::rest(float seconds) {
    if (mood != kMoodTired) {
        mood = kMoodTired;
        showMood("tired");
    }
    timer = seconds;
}

void BossBox::faceCentre() {
    // At the exact middle it faces left.
    direction = x() < screenWidth() / 2 ? 1 : -1;
}

void BossBox::enterCharge() {
    if (!setState(kBossCharge)) return;
    direction = -1;
    if (mood != kMoodAngry) {
        mood = kMoodAngry;
        showMood("angry");
    }
}

void BossBox::enterCallHelp() {
    if (!setState(kBossCallHelp)) return;
    direction = 0;
    mood = kMoodAngry;
    showMood("angry");
}

void BossBox::enterChase() {
    if (!setState(kBossChase)) return;
    direction = 0;
    mood = kMoodAngry;
    showMood("angry");
}

void BossBox::enterLasers() {
    if (!setState(kBossLasers)) return;
    direction = 0;
    mood = kMoodAngry;
    showMood("angry");
}

// ---------------------------------------------------------------- update

void BossBox::update(float dt) {
    Enemy::update(dt);
    // A dead boss stops here unless actsAfterDeath (Boss5's finale goes on).
    if (!alive && !actsAfterDeath()) return;

    // Whenever the timer has run out, control is given back on every frame and an intro ends
    // through beginFight; showReady returns at once for a boss that is already angry.
    if (timer > 0) {
        timer -= dt;
        controlEnabled = false;
    } else {
        if (state == kBossIntro) beginFight();
        showReady();
        controlEnabled = true;
        if (level->player) level->player->controlEnabled = true;
    }

    landedFromJump();
    // jumped clears only after landedFromJump has seen it, so a jump's landing boom comes once.
    if (onGround == 1 && jumpTimer <= 0) jumped = false;
    recoverBetweenBlows(dt);
    runStates(dt);
}

void BossBox::recoverBetweenBlows(float dt) {
    // Only in a fight rebuilt at a check-point and below 30: a boss hit down to 20 that takes no
    // damage for 12 s goes back to 30, since takeDamage resets sinceBlow_.
    if (rebuiltAt == 0 || !alive || !recoversBetweenBlows() || health >= kRebuiltHealth) return;
    sinceBlow_ += dt;
    if (sinceBlow_ < kRecoverSeconds) return;
    sinceBlow_ = 0.0f;
    health = kRebuiltHealth;
    if (level->overlay()) level->overlay()->updateHealthBar(true);
}

void BossBox::showReady() {
    if (mood == kMoodAngry) return;
    mood = kMoodAngry;
    showMood(state == kBossCharge || state == kBossChase || state == kBossHammerRun ? "angry" : "static");
}

void BossBox::landedFromJump() {
    if (landed && jumped && mood == kMoodAngry) landingBoom(20);
}

void BossBox::dampSpinWhenStanding(float damping) {
    // Spin is damped only while it stands still; while it moves it rolls freely.
    if (body) body->m_angularDamping = direction == 0 ? damping : 0.0f;
}

void BossBox::chargeTurning() {
    if (state != kBossCharge) return;
    if (isBeyondPatrol()) turnAround();
}

bool BossBox::atTiringPoint() const {
    if (!node || !body) return false;
    const float y = node->getPosition().y;
    const float H = screenHeight();
    // True in a 16-point band of height, H-464 to H-448, while its y velocity is negative.
    return y > H - 464 && y < H - 448 && body->GetLinearVelocity().y < 0;
}

void BossBox::chase(float dt) {
    // Past maxChaseTime it only tires at the tiring point: it lets go of jump and rests 3 s, and
    // chaseTime starts again. Otherwise it holds jump and heads for the ball's x, going right when
    // there is no ball.
    if (chaseTime > maxChaseTime && atTiringPoint()) {
        jumpPressed = false;
        if (mood != kMoodTired) {
            mood = kMoodTired;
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

bool BossBox::beatsPlayer(Player& touching) {
    // An angry boss wins every clash.
    if (mood == kMoodAngry) return true;
    // In a fight rebuilt at a check-point only a ball that comes down on the boss deals a blow: a
    // ball rocked to and fro without looking rolls into a resting boss often enough to win, one
    // that jumps onto it has watched for its moment.
    glancing_ = false;
    if (rebuiltAt > 0 && body && touching.body) {
        const float up = level->world->GetGravity().y > 0 ? -1.0f : 1.0f;
        // The sign of up follows gravity, so the height is measured against the way it now pulls:
        // a ball less than kBlowHeight above the boss's centre glances.
        glancing_ = up * (touching.body->GetPosition().y - body->GetPosition().y) < kBlowHeight;
    }
    return false;
}

void BossBox::hurtByEnemy() {
    // A glance deals no blow and leaves the timer and mood as they were.
    if (glancing_) {
        // Pushed aside rather than bounced up, so the glance does not drop it onto the boss.
        glancing_ = false;
        Player* target = ball();
        if (target && target->body && body) {
            const float side = target->body->GetPosition().x < body->GetPosition().x ? -1.0f : 1.0f;
            target->body->SetLinearVelocity(rbVec2(side * kGlanceSpeed, 0.0f));
        }
        return;
    }
    // A real blow pauses the boss 0.75 s; it does damage only when the boss is tired, and it calms
    // the boss either way.
    timer = 0.75f;
    if (mood == kMoodTired) {
        LiveObject::hurtByEnemy();
        showMood("pine");
    }
    mood = kMoodCalm;
}

void BossBox::takeDamage(float amount) {
    // Any damage restarts the recovery clock.
    sinceBlow_ = 0.0f;
    LiveObject::takeDamage(amount);
    if (level->overlay()) level->overlay()->updateHealthBar(true);
}

void BossBox::bounceOffEnemy() {
    Player* target = ball();
    if (alive && target && target->node) {
        const float ballX = target->node->getPosition().x;
        // It turns away from a ball on the side it is heading, so the two part.
        if ((direction > 0 && ballX > x()) || (direction < 0 && ballX < x())) direction = -direction;
    }
    if (state == kBossLeaps && body && target && target->body) {
        const float above = body->GetPosition().y - target->body->GetPosition().y;
        // During the leaps, a boss whose y is over 2 m beyond the ball's and whose y velocity is
        // below -0.5 m/s kills the ball instead of bouncing it.
        if (above > 2.0f && body->GetLinearVelocity().y < -0.5f) {
            target->die();
            return;
        }
    }
    Enemy::bounceOffEnemy();
}

void BossBox::turnAround() {
    Enemy::turnAround();
    if (mood != kMoodTired) {
        mood = kMoodTired;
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
    // defeated runs only on the first death.
    const bool wasAlive = alive;
    // The body stays in the world: the defeated boss lies where it fell.
    Enemy::markDead();
    if (wasAlive) defeated();
}

void BossBox::defeated() {
    level->winLevel(2.0f);
}

// Blades do nothing to a boss.
void BossBox::cutByBlade() {}

void BossBox::applyImpulse(float ix, float iy) {
    // Pushes of 100 or more are dropped; for impulses and forces only the x part is checked.
    if (std::fabs(ix) < 100) LiveObject::applyImpulse(ix, iy);
}

void BossBox::applyForce(float fx, float fy) {
    if (std::fabs(fx) < 100) LiveObject::applyForce(fx, fy);
}

void BossBox::applyTorque(float t) {
    if (std::fabs(t) < 100) LiveObject::applyTorque(t);
}
