// A sliding door that a button opens: its joint's motor (speed and force from the level file)
// slides it open while the button is pressed; after a release a fully open door waits `delay`
// seconds (less when it was only partly open), held still, then sinks back closed, damped.
#pragma once

#include <string>

#include "game/objects/game_object.h"

class Button;
class rbPrismaticJoint;

class Door : public GameObject {
public:
    Door(Level* level, const std::string& name, Button* button);

    void update(float dt) override;
    void takeJoint(rbJoint* joint, rbJoint* previousEntryJoint) override;
    void stopSlideSound();

    float delay = 0.0f;
    float closeTimer = 0.0f;
    float blinkTimer = 0.0f;
    Button* button = nullptr;
    rbPrismaticJoint* joint = nullptr;
    unsigned soundId = 0;
    bool primary = true;
};
