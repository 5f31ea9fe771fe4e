// The boom box: a box that cannot be beaten in a clash (either way the ball takes 30 damage).
// Once it has seen the ball at its own height for a moment it swells, and 2 s on it bursts,
// throwing 13 thorns over its upper half that hurt the ball and kill other living objects for
// 2.4 s. Its body stays, as a static sensor, so that it goes on tending its thorns after death.
#pragma once

#include <vector>

#include "game/objects/taran_box.h"

class BoomBox : public TaranBox {
public:
    BoomBox(Level* level, const std::string& name);

    void setupAnimations() override;
    void setupBody(const std::string& name) override;
    void update(float dt) override;
    void hurtByEnemy() override;
    void bounceOffEnemy() override;
    void turnAround() override;
    void crush() override;
    void die() override;

    std::vector<rbBody*> thorns;
    int thornTagBase = 0;
    int thornCount = 12;
    float thornTimer = 2.4f;
    float angerTime = 0.0f;
    float angerThreshold = 0.5f;
    unsigned angrySoundId = 0;

protected:
    bool chargesWhenAngry() const override { return false; }
    void removeBodyOnDeath() override;

private:
    void burst();
    void growl();
    void tendThorns(float dt);
    bool becomesStatic_ = false;
    // It growls once; a muted or silent host gives the sound no id.
    bool growled_ = false;
};
