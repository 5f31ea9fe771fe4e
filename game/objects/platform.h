// A sliding platform of the cave levels on a prismatic joint: it follows a Button (moves out
// while pressed, waits and comes back when released, driving the button's lamps) or, without
// one, shuttles by itself between its two limits, pausing at each end.
#pragma once

#include "game/objects/game_object.h"

class MachineSwitch;
class rbPrismaticJoint;

class Platform : public GameObject {
public:
    Platform(Level* level, const std::string& mapName, MachineSwitch* button);

    void update(float dt) override;
    void takeJoint(rbJoint* joint, rbJoint* previousEntryJoint) override;
    void stopSlideSound();

    float speed = 1.2f;
    int orient = 0;
    float delay = 0.0f;
    float returnTimer = 0.0f;
    float blinkTimer = 0.0f;
    float limitA = 0.0f;
    float limitB = 0.0f;
    bool soundPending = false;
    MachineSwitch* button = nullptr;
    rbPrismaticJoint* joint = nullptr;
    unsigned soundId = 0;
    bool primary = true;

private:
    void followButton(float dt);
    void shuttle();
    void wait(float dt);
};
