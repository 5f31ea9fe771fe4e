// The plain rolling box: an enemy that patrols, looks around when it stands still, and pushes
// harder on a conveyor belt. The ram and ninja boxes build on it.
#pragma once

#include "game/objects/enemy.h"

class RollBox : public Enemy {
public:
    RollBox(Level* level, const std::string& name);

    void setupAnimations() override;
    void setupBody(const std::string& name) override;
    void update(float dt) override;
    void die() override;
    void drown() override;
    void bounceOffEnemy() override;
    bool crushedWhenPushed() override;

    float oneWayClearance() const override { return 0.5f; }

protected:
    // Builds the sprite and body of the entry with this base frame and keeps the body awake.
    void buildBody(const std::string& name, const char* baseFrame);
    // The push tuning on a conveyor belt or on other ground.
    void tuneForGround();
};
