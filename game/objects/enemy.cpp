/*
 * Carries the shared behaviour of box enemies: the constructor reads patrol limits, start
 * direction and achievement from the level entry; update sets the move flags from direction each
 * frame and flips direction at patrol limits, walls and steep slopes; the death handlers add
 * score, kill counts and achievements and record the name among the session's remembered objects
 * before handing on to LiveObject.
 */
#include "game/objects/enemy.h"

#include <cstring>

#include "game/core/stored_numbers.h"
#include "game/level/level.h"
#include "game/level/level_values.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/contact.h"

const char kEnemyLookFrames[] =
    "39-45, 44, 45, 44, 45, 44, 45, 44, 45, 44, 45, 44, 45, 44, 45, 44, 45, 44, 45, 42-39, 8=1, 77-82, 83, "
    "82,  "
    "83, 82, 83, 82, 83, 82, 83, 82, 83, 82, 83, 82, 83, 82, 82-77";
const char kEnemyAngryFrames[] =
    "5-9, 10, 9, 10, 9, 10, 9-6, 5-9, 10, 9, 10, 9, 10, 9, 28-30, 29, 30, 29, 30, 29, 30, 29";

Enemy::Enemy(Level* owner, const std::string& entryName) : LiveObject(owner), name(entryName) {
    groundFriction = 0.5f;
    pugi::xml_node e = level->entry(name);
    // Limits are map values times kMapScale; on boss levels they are scaled again by designWidth /
    // 1024, so a design width of 2048 doubles them.
    patrolMinX = static_cast<float>(kMapScale * attrFloat(e, "x1"));
    patrolMaxX = static_cast<float>(kMapScale * attrFloat(e, "x2"));
    if (level->isBossLevel) {
        patrolMinX *= level->designWidth() / 1024.0f;
        patrolMaxX *= level->designWidth() / 1024.0f;
    }
    // The phase attribute is read as a float and truncated to the start direction.
    direction = static_cast<int>(attrFloat(e, "phase"));
    if (hasAttr(e, "ach")) achievement = attrInt(e, "ach");
}

void Enemy::setupAnimations() {}

void Enemy::setupBody(const std::string& /*name*/) {
    setupAnimations();
}

Player* Enemy::liveBall() const {
    Player* ball = level->player;
    return ball && ball->alive ? ball : nullptr;
}

// Does nothing for a dead box or one whose limits are both zero; a direction of 0 stays 0 when
// negated.
void Enemy::turnAround() {
    if (!alive || (patrolMinX == 0.0f && patrolMaxX == 0.0f)) return;
    if (body && body->GetType() != rb_staticBody) body->SetLinearVelocity(rbVec2(0.0f, 0.0f));
    direction = -direction;
}

bool Enemy::beatsPlayer(Player& ball) {
    if (!body || !ball.body) return true;
    // The enemy wins unless the ball's centre is at least 2/3 m higher: enemy y 1 and ball y 1.5
    // give 1.67 > 1.5, so the enemy wins; with ball y 2 the ball wins.
    return body->GetPosition().y + 2.0f / 3.0f > ball.body->GetPosition().y;
}

bool Enemy::isPushedByPlayer() {
    // The rules can mark x positions where the ball never counts as pushing.
    if (node && level->rules().enemyUnpushableAt(node->getPosition().x)) return false;
    rbBody* ball = level->playerBody();
    if (!body || !ball) return false;
    for (rbContactEdge* e = body->GetContactList(); e; e = e->next) {
        rbBody* other = e->other;
        if (other->GetType() != rb_dynamicBody || level->isBodyDead(other)) continue;
        for (rbContactEdge* f = other->GetContactList(); f; f = f->next) {
            if (f->other == ball) return true;
        }
    }
    return false;
}

void Enemy::update(float dt) {
    LiveObject::update(dt);
    if (!alive || !controlEnabled) return;
    // Rebuilt every frame; a direction other than -1 or 1 leaves both flags off.
    moveLeft = moveRight = false;
    if (direction == -1) moveLeft = groundSpeed >= 0;
    if (direction == 1) moveRight = groundSpeed <= 0;
    const char* entryName = node ? static_cast<const char*>(node->getUserData()) : nullptr;
    // The node's user data holds the entry name; the box named bossBox skips the patrol turning
    // below.
    const bool isBoss = entryName && std::strcmp(entryName, "bossBox") == 0;
    if (!isBoss && onGround == 1 && node) {
        const float x = node->getPosition().x;
        // A box pushed by the ball can pass its patrol limit, and a box touching the ball does not
        // turn at a wall.
        if (!isPushedByPlayer() && ((moveLeft && x < patrolMinX) || (moveRight && x > patrolMaxX))) {
            turnAround();
        } else if (!isTouchingPlayer() && ((moveRight && (wallOnRight || steepOnRight)) ||
                                           (moveLeft && (wallOnLeft || steepOnLeft)))) {
            turnAround();
        }
        if (level->isBossLevel && direction == 0) {
            Player* ball = level->player;
            const float ballX = ball && ball->node ? ball->node->getPosition().x : 0.0f;
            // A boss-level box without a direction takes one from the ball: a box at or left of
            // the ball gets -1, and with no ball x 0 is used.
            direction = node->getPosition().x <= ballX ? -1 : 1;
        }
    }
    if (lookTimer > 0) lookTimer -= dt;
}

void Enemy::markDead() {
    // Only the first call while alive scores, counts and remembers.
    if (alive) {
        level->addScore(scoreValue, level->isBeyondCheckpoint(name), 0.0f);
        // A box that dies by itself beside a ball left alone is no kill: like points and
        // achievements, kills wait for the player's first press in the level.
        if (level->session().playedInput) {
            int& total = level->session().totalEnemies;
            // Saturating, so the count cannot overflow; at 30 kills both 30 % 10 and 30 % 30 are
            // zero, so achievements 50 and 52 are reported.
            total = stored::saturatingIncrement(total);
            if (total % 10 == 0) level->reportAchievement(50);
            if (total % 20 == 0) level->reportAchievement(51);
            if (total % 30 == 0) level->reportAchievement(52);
            level->kills += 1;
        }
        // Every death is remembered, not only those that destroy the body: a drowned box or one
        // fallen into a pit must not be built (and paid) again on a retry from a check-point.
        level->session().rememberedObjects.insert(name);
    }
    LiveObject::markDead();
}

void Enemy::die() {
    Player* ball = liveBall();
    if (ball && !ball->teleported) level->playAnimation(ball->node, "pl_smile");
    if (achievement == 34) level->reportAchievement(34);
    level->session().rememberedObjects.insert(name);
    LiveObject::die();
}

void Enemy::fallIntoPit() {
    if (alive) {
        level->playEffect("box_fall");
        if (achievement == 4) level->reportAchievement(4);
    }
    LiveObject::fallIntoPit();
}

void Enemy::drown() {
    if (alive) level->playEffect("box_drown");
    LiveObject::drown();
}

void Enemy::crush() {
    if (achievement == 2 && node && node->getPosition().y < level->designHeight() - 80) {
        level->reportAchievement(2);
    }
    if (achievement == 3 || achievement == 7) level->reportAchievement(achievement);
    LiveObject::crush();
}

void Enemy::bounceOffEnemy() {
    if (Player* ball = liveBall()) {
        const float ballX = ball->node ? ball->node->getPosition().x : 0.0f;
        // Turns away from the ball: a ball to the right sends the box left (-1).
        direction = node && ballX > node->getPosition().x ? -1 : 1;
    }
    LiveObject::bounceOffEnemy();
}

bool Enemy::idleLookDue() {
    return node && !Level::hasRunningActions(node) && lookTimer <= 0 &&
           (direction == 0 || direction == 2 || (body && body->GetType() == rb_staticBody));
}

void Enemy::playIdleLook(const char* animation) {
    if (level->playAnimation(node, animation)) lookTimer = 5.0f;
}
