// A big floor button on a prismatic joint (conveyors, lifts, hammers and trolleys follow it).
// It is pressed past 0.15 m of travel and released below 0.05 m; between the two it keeps its
// state.
#pragma once

#include <string>

#include "game/objects/game_object.h"
#include "game/objects/machine_switch.h"

class rbPrismaticJoint;

class Presser : public GameObject, public MachineSwitch {
public:
    Presser(Level* level, const std::string& name);

    void update(float dt) override;
    void takeJoint(rbJoint* joint, rbJoint* previousEntryJoint) override;
    bool switchPressed() const override { return pressed; }
    bool switchChanged() const override { return changed; }

    bool pressed = false;
    bool changed = false;
    rbPrismaticJoint* joint = nullptr;
};
