// A big floor button on a prismatic joint (conveyors, lifts, hammers and trolleys follow it).
// It is pressed past 0.15 m of travel and released below 0.05 m; between the two it keeps its
// state.
#pragma once

#include <string>

#include "game/objects/game_object.h"

class rbPrismaticJoint;

class Presser : public GameObject {
public:
    Presser(Level* level, const std::string& name);

    void update(float dt) override;
    void takeJoint(rbJoint* joint, rbJoint* previousEntryJoint) override;

    bool pressed = false;
    bool changed = false;
    rbPrismaticJoint* joint = nullptr;
};
