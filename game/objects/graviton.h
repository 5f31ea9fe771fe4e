// A gravity pad: touching it turns the world's gravity to its own direction (up for a pad drawn
// upright, down for one turned over). In ordinary levels the living ball switches it; in boss
// levels every other body does, and the pads are hidden.
#pragma once

#include <string>

#include "game/objects/game_object.h"

class Graviton : public GameObject {
public:
    Graviton(Level* level, const std::string& name);

    void update(float dt) override;

    int direction = 1;
    bool active = true;
    // It has turned gravity at least once (a boss may wait for a pad to have acted).
    bool turnedGravity = false;
};
