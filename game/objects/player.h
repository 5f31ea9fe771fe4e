// The ball the user steers: the ball's tuning, its animations, input taken from the level's
// control flags, a short grace period for jumping after leaving an edge, the clash with enemies,
// and the death bookkeeping (each kind of death has its sound, animation, restart delay and a
// counter whose fifth count reports an achievement).
#pragma once

#include "game/objects/live_object.h"

class Player : public LiveObject {
public:
    explicit Player(Level* level);

    void update(float dt) override;
    void jump() override;
    void markDead() override;
    void die() override;
    void crush() override;
    void drown() override;
    void fallIntoPit() override;
    void bounceOffEnemy() override;
    void hurtByEnemy() override;
    void takeDamage(float amount) override;
    void cutByBlade() override;
    void killByLaser() override;
    void applyImpulse(float x, float y) override;
    void applyForce(float x, float y) override;
    void applyTorque(float t) override;
    void dieOnSpikes();

    float oneWayClearance() const override { return 0.6f; }

    int clashSide = 0;
    bool resetSuggested = false;
    bool hasMoved = false;
    bool jumpBlocked = false;
    bool teleported = false;
    float coyoteTimer = 0.0f;
    float jumpBlockTimer = 0.0f;

private:
    void playJumpSound();
    void countDeath(int* counter, int achievement);
};
