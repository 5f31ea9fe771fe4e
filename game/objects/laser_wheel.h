// A wheel of the factory levels turned by its revolute joint's motor, shooting four beams at
// right angles; each beam is cast through the world like the turret's and kills what it hits.
// The joint reader hands the wheel its joint.
#pragma once

#include "engine/base/geometry.h"
#include "game/objects/game_object.h"

namespace gx {
class GxSprite;
}
class MachineSwitch;
class rbRevoluteJoint;

class LaserWheel : public GameObject {
public:
    LaserWheel(Level* level, const std::string& mapName, MachineSwitch* switchObject);
    ~LaserWheel() override;

    void update(float dt) override;
    void draw() override;
    void takeJoint(rbJoint* joint, rbJoint* previousEntryJoint) override;
    void stopSound();

    bool on = false;
    gx::GxPoint beamStarts[4];
    gx::GxPoint beamEnds[4];
    float motorSpeed = 0.0f;
    MachineSwitch* switchObject = nullptr;
    gx::GxSprite* splashes[4] = {};
    rbRevoluteJoint* joint = nullptr;
    unsigned soundId = 0;
};
