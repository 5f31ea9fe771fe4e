// A pit: every living object that touches its body falls in.
#pragma once

#include "game/objects/game_object.h"

class Precipice : public GameObject {
public:
    Precipice(Level* level, int index);

    void update(float dt) override;
};
