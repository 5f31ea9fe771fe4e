// The bomb box: a ram box with a fuse. Seen angry, touched by something that sets bombs off,
// or beaten, it lights a 2 s fuse, blinks faster and faster and explodes: the ball takes damage
// by its distance, other bombs within 5 m go off 0.15 s later, and bodies that set bombs off are
// blown away.
#pragma once

#include "game/objects/taran_box.h"

class BombBox : public TaranBox {
public:
    BombBox(Level* level, const std::string& name);

    void setupAnimations() override;
    void setupBody(const std::string& name) override;
    void update(float dt) override;
    void becomeAngry() override;
    void calmDown() override;
    void hurtByEnemy() override;
    void bounceOffEnemy() override;
    void crush() override;
    void fallIntoPit() override;
    void turnAround() override;
    void die() override;
    int lowHealthClashAchievement() const override { return 0; }

    void light();
    void stopBomb();
    void explode();

    bool armed = false;
    float fuseTimer = 0.0f;
    float blinkTimer = 0.0f;
    int blinkState = 1;
};
