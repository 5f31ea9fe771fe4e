// A stairs body: while the ball's centre lies inside one of its shapes, the ball climbs walls.
#pragma once

#include <string>

#include "game/objects/game_object.h"

class Stairs : public GameObject {
public:
    Stairs(Level* level, const std::string& name);

    void update(float dt) override;
};
