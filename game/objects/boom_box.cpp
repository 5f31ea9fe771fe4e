/*
 * A ram box that swells and bursts. The constructor sets its stats and how long anger must build
 * before it swells. update builds angerTime from sight or from the screen rule, then grows the
 * box, growls and lets it die 2 s in. die calls burst, which fans thornCount + 1 thorn bodies over
 * half a circle. Once the box is dead, update only runs tendThorns. tendThorns switches the sensor
 * body to static, lets thorns hurt what they touch, fades them and destroys them as thornTimer
 * runs out.
 */
#include "game/objects/boom_box.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/render/sprite.h"
#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/circle_shape.h"
#include "physics/contact.h"
#include "physics/fixture.h"
#include "physics/world.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;

}  // namespace

BoomBox::BoomBox(Level* owner, const std::string& entryName) : TaranBox(owner, entryName) {
    // Thorn tags start at 100 times the box's animation tag, with each thorn's index added.
    thornTagBase = 100 * Level::animationTag(entryName);
    angerThreshold = level->rules().boomBoxesWakeOnScreen() ? 9.0f : 0.5f;
    health = 30;
    scoreValue = 400;
    pushZeroSpeed = 5.65f;
    pushFullSpeed = 3.6f;
    pushForce = 15.2f;
    maxSpin = 3.6f;
    spinTorque = 6.0f;
}

void BoomBox::setupAnimations() {
    level->host().loadAtlas("BoomBox");
    Level::addAnimation("boom_angry", "boomBox", "5-38", false, true);
    Level::addAnimation("boom_look", "boomBox", kEnemyLookFrames, true, false);
    Level::addAnimation("boom_die", "boomBox", "132-146", false, false);
}

void BoomBox::setupBody(const std::string& entryName) {
    buildBody(entryName, "boomBox_0001");
}

void BoomBox::hurtByEnemy() {
    // Both handlers cost the ball 30 health and leave the box unharmed.
    if (level->player) level->player->takeDamage(30);
}

void BoomBox::bounceOffEnemy() {
    if (level->player) level->player->takeDamage(30);
}

void BoomBox::turnAround() {
    if (!seesPlayer) TaranBox::turnAround();
}

// Crushing has no effect on this box.
void BoomBox::crush() {}

void BoomBox::growl() {
    level->playAnimation(node, "boom_angry");
    angrySoundId = level->playSound("boom_angry", false);
    // growled_ makes the growl play at most once per box.
    growled_ = true;
}

void BoomBox::update(float dt) {
    if (alive) {
        TaranBox::update(dt);
        Player* ball = level->player;
        const float ballX = ball && ball->node ? ball->node->getPosition().x : 0.0f;
        const bool wakesOnScreen = level->rules().boomBoxesWakeOnScreen();
        if (!level->rules().boomBoxSeesBallAt(ballX)) seesPlayer = false;
        if (wakesOnScreen && isOnScreenX()) {
            seesPlayer = true;
            if (!growled_) growl();
        }
        // Past the threshold, anger grows every frame whatever the box sees. The scale is 1 +
        // t/15, giving about 1.13 at 2 s. With the 9 s threshold, the first frame past 9 is also
        // past 2, so the box dies at once.
        if (angerTime > angerThreshold) {
            angerTime += dt;
            if (node) node->setScale(angerTime / 15.0f + 1.0f);
            if (!growled_) {
                growl();
                gx::GxLog("boom play grrr %d", angrySoundId);
            }
            // A moving box faces from sightStart toward sightEnd.
            if (direction != 0) direction = sightStart.x < sightEnd.x ? 1 : -1;
            if (angerTime > 2.0f) die();
        } else if (wakesOnScreen) {
            angerTime += dt;
        } else if (seesPlayer && std::fabs(sightStart.y - sightEnd.y) < 10.0f / 3.0f) {
            angerTime += dt;
        } else {
            angerTime = 0.0f;
        }
        if (alive && node && node->getScale() == 1.0f && idleLookDue()) playIdleLook("boom_look");
        // A box that died this frame falls through to tendThorns.
        if (alive) return;
    }
    tendThorns(dt);
}

void BoomBox::removeBodyOnDeath() {
    // The body stays as a static sensor. Its fixture stops colliding at once; the change of
    // type frees its contacts, so it waits for this box's own update, when no walk over
    // contacts can be running.
    if (!body) return;
    if (rbFixture* first = body->GetFixtureList()) first->SetSensor(true);
    becomesStatic_ = true;
}

void BoomBox::die() {
    if (alive) burst();
    Enemy::die();
}

void BoomBox::burst() {
    if (node && level->world) {
        const gx::GxPoint at = node->getPosition();
        // i runs from 0 to thornCount, so there is one thorn more than thornCount. theta spans π
        // to 2π, where -sin(theta) is never negative, so every thorn starts and moves level with
        // the centre or higher in y.
        for (int i = 0; i <= thornCount; ++i) {
            const float step = kPi / static_cast<float>(thornCount);
            const float theta = static_cast<float>(i) * step + kPi;
            rbBodyDef def;
            def.type = rb_dynamicBody;
            def.position = rbVec2((at.x + 16.0f * std::cos(theta)) / kPointsPerMetre,
                                  (at.y - 16.0f * std::sin(theta)) / kPointsPerMetre);
            def.angle = kPi / 2.0f - static_cast<float>(i) * step;
            rbBody* thorn = level->world->CreateBody(&def);
            if (!thorn) continue;
            thorn->m_walkable = false;
            if (gx::GxSprite* sprite = level->makeSprite("boomThorn")) {
                level->setBodyNode(thorn, sprite);
                level->addChild(sprite, node->getZOrder() - 1, thornTagBase + i);
                Level::syncNodeWithBody(sprite, thorn);
            }
            rbCircleShape circle;
            // Small, bouncy balls: radius 1/6 and restitution 0.8.
            circle.m_radius = 1.0f / 6.0f;
            rbFixtureDef fd;
            fd.shape = &circle;
            fd.density = 1.0f;
            fd.friction = 0.4f;
            fd.restitution = 0.8f;
            thorn->CreateFixture(&fd);
            thorn->SetLinearVelocity(rbVec2(10.0f * std::cos(theta), -10.0f * std::sin(theta)));
            thorn->SetAwake(true);
            thorns.push_back(thorn);
        }
    }
    level->playAnimation(node, "boom_die");
    // Without the screen rule the sound always plays; with it, only while the box is on screen.
    if (!level->rules().boomBoxesWakeOnScreen() || isOnScreenX()) level->playEffect("boom_boom");
}

void BoomBox::tendThorns(float dt) {
    if (becomesStatic_ && body) {
        body->SetType(rb_staticBody);
        becomesStatic_ = false;
    }
    if (thornTimer > 0) thornTimer -= dt;
    // Walking backwards lets a thorn be erased without skipping the next one.
    for (size_t k = thorns.size(); k-- > 0;) {
        rbBody* thorn = thorns[k];
        auto* sprite = static_cast<gx::GxSprite*>(thorn->GetUserData());
        // Thorns harm only while thornTimer is above 0.25, and the break limits each thorn to one
        // victim per frame.
        if (thornTimer > 0.25f) {
            for (rbContactEdge* e = thorn->GetContactList(); e; e = e->next) {
                if (!e->contact->IsTouching() || level->isBodyDead(e->other)) continue;
                auto* living = dynamic_cast<LiveObject*>(level->objectOfBody(e->other));
                // The dead (this box's own sensor body among them) do not stop a thorn.
                if (!living || !living->alive) continue;
                Player* ball = level->player;
                if (living == ball) {
                    level->playEffect("pl_damage");
                    // The rules are told before the 10 damage, while the ball can still be at 10
                    // health or less.
                    if (ball->health <= 10) level->rules().ballHurtByThorns(*level);
                    ball->takeDamage(10);
                } else {
                    living->die();
                }
                break;
            }
        }
        // Opacity is the timer times 510, so 0.25 gives 127 and values stay below 255 under 0.5.
        if (thornTimer >= 0 && thornTimer < 0.5f && sprite)
            sprite->setOpacity(static_cast<GLubyte>(thornTimer * 510));
        // In the last 0.1 s, thorns stop colliding.
        if (thornTimer >= 0 && thornTimer < 0.1f) {
            if (rbFixture* first = thorn->GetFixtureList()) first->SetSensor(true);
        }
        // The node is detached from the body before the sprite is removed and the body destroyed.
        if (thornTimer < 0) {
            level->setBodyNode(thorn, nullptr);
            if (sprite) sprite->removeFromParentAndCleanup(true);
            level->destroyBody(thorn);
            thorns.erase(thorns.begin() + static_cast<long>(k));
        }
    }
}
