// Objects that move by themselves and can die: the ball and every enemy box. Three input flags
// become forces on the body; the body's contacts tell ground, slopes, walls, conveyors and
// crushing; health, damage and the kinds of death live here, and subclasses add their sounds,
// animations and bookkeeping by overriding the virtual operations.
#pragma once

#include "game/objects/game_object.h"

namespace gx {
class GxParticleSystemQuad;
}
class Player;
class rbFixture;
struct rbVec2;

class LiveObject : public GameObject {
public:
    explicit LiveObject(Level* level);

    void update(float dt) override;

    virtual void jump();
    virtual void markDead();
    virtual void die();
    virtual void crush();
    virtual void drown();
    virtual void fallIntoPit();
    virtual void bounceOffEnemy();
    virtual void hurtByEnemy();
    virtual void takeDamage(float amount);
    virtual void cutByBlade();
    virtual void killByLaser();
    virtual void applyImpulse(float x, float y);
    virtual void applyForce(float x, float y);
    virtual void applyTorque(float t);
    void resetSpriteFrame();

    // Hooks of the enemy family. The ball clashes with objects that say they are enemies.
    virtual bool isEnemy() const { return false; }
    // The enemy wins a clash against the ball.
    virtual bool beatsPlayer(Player& /*ball*/) { return false; }
    // Achievement reported when this enemy beats a ball with 10 health or less (0 none).
    virtual int lowHealthClashAchievement() const { return 0; }
    // Clashing with it hurts or bounces the ball (alien boxes change only themselves).
    virtual bool clashMovesPlayer() const { return true; }
    // Level 3's rule: a rolling box pushed by the ball past the left edge is crushed.
    virtual bool crushedWhenPushed() { return false; }

    float groundFriction = 0.15f;
    float pushZeroSpeed = 0.0f;
    float pushFullSpeed = 0.0f;
    float pushForce = 0.0f;
    float airMaxSpeed = 0.0f;
    float airForce = 0.0f;
    float maxSpin = 0.0f;
    float spinTorque = 0.0f;
    float jumpSpeed = 0.0f;
    float crushImpulse = 0.0f;
    float hurtTime = 0.5f;
    float jumpCooldown = 0.2f;
    float wallNormal = 0.65f;
    bool moveLeft = false;
    bool moveRight = false;
    bool jumpPressed = false;
    int onGround = 0;
    bool landed = false;
    bool controlEnabled = true;
    float hurtTimer = 0.0f;
    float health = 0.0f;
    bool alive = true;
    float jumpTimer = 0.0f;
    bool slopeOnLeft = false;
    bool slopeOnRight = false;
    bool steepOnLeft = false;
    bool steepOnRight = false;
    bool wallOnLeft = false;
    bool wallOnRight = false;
    float groundSpeed = 0.0f;
    int stairsSide = 0;
    bool onStairs = false;
    bool flatContact = false;
    gx::GxParticleSystemQuad* bubbles = nullptr;

protected:
    // Removes the body from the world when the object dies (boom boxes keep theirs).
    virtual void removeBodyOnDeath();
    float gravityY() const;

private:
    // The ball rises past a corner or an end of what it touches at `point` (normal towards the
    // ball, world axes).
    bool risingPast(const rbFixture* other, int childIndex, const rbVec2& point, const rbVec2& normal) const;
};
