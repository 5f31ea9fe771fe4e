// A lift of the factory levels: a platform on a prismatic joint that speeds up toward its
// top speed while its presser is held down and sinks back when it is let go, with a loop
// sound near the ball.
#pragma once

#include "game/objects/game_object.h"

class MachineSwitch;
class rbPrismaticJoint;

class Lift : public GameObject {
public:
    Lift(Level* level, const std::string& mapName, MachineSwitch* presser);
    ~Lift() override;

    void update(float dt) override;
    void takeJoint(rbJoint* joint, rbJoint* previousEntryJoint) override;
    void stopLoopSound();

    float maxSpeed = 0.0f;
    MachineSwitch* presser = nullptr;
    rbPrismaticJoint* joint = nullptr;
    unsigned soundId = 0;
};
