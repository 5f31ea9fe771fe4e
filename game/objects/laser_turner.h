// A switch the ball turns the laser lines off with by touching it: for "fullDelay" seconds, or
// with "fullDelay" 0 for good, which the game remembers by name for the rest of the attempt so
// a restart from a check-point builds the turner already off.
#pragma once

#include "game/objects/game_object.h"

class LaserTurner : public GameObject {
public:
    LaserTurner(Level* level, const std::string& mapName);

    void update(float dt) override;

    float offTimer = 0.0f;
    float fullDelay = 0.0f;
    bool switchedOff = false;
    std::string mapName;
};
