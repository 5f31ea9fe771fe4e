// A speed-up pad: while the ball touches it, it pushes the ball along the pad's drawn direction
// and the ball cannot jump.
#pragma once

#include <string>

#include "game/objects/game_object.h"

class SpeedUp : public GameObject {
public:
    SpeedUp(Level* level, const std::string& name);

    void update(float dt) override;

    bool touching = false;
    float push = 40.0f;
};
