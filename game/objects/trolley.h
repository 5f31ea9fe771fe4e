// A steel plank of the factory levels on a prismatic joint that runs back and forth between two
// turning marks, or as its presser commands, speeding up toward its top speed in two seconds.
// The level class binds its joint by number once the joints exist.
#pragma once

#include "game/objects/game_object.h"

class MachineSwitch;
class rbPrismaticJoint;

class Trolley : public GameObject {
public:
    Trolley(Level* level, const std::string& mapName, MachineSwitch* presser);
    ~Trolley() override;

    void update(float dt) override;
    void setJoint(int id);
    void stopLoopSound();

    float maxSpeed = 0.0f;
    float limitA = 0.0f;
    float limitB = 0.0f;
    int phase = 0;
    bool invert = false;
    bool motorFrozen = false;
    MachineSwitch* presser = nullptr;
    rbPrismaticJoint* joint = nullptr;
    unsigned soundId = 0;
};
