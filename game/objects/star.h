// A collectible star: touching it pays its points, flies a copy of it to the HUD's star counter,
// counts toward the all-time star achievements and is remembered so that a retry from a later
// check-point does not build it again.
#pragma once

#include <string>

#include "game/objects/game_object.h"

class Star : public GameObject {
public:
    Star(Level* level, int index);

    void update(float dt) override;

    bool collected = false;
    int points = 100;
    int achievement = 0;
    std::string starName;

private:
    void flyToCounter(const gx::GxPoint& from);
};
