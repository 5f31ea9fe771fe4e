// A heavy press of the factory levels on a prismatic joint: it falls, lands with a thud, is
// wound up again by its joint's motor and falls again. A presser makes it pound only while
// pressed; a controlled hammer waits at the top until it is released by drop or dropAfter.
// A piston rod runs from inside the hammer's patch (the sleeve it hangs from) down to the top of
// its head, stretched each frame, so the head never hangs free of what holds it.
#pragma once

#include "game/objects/game_object.h"

namespace gx {
class GxNode;
class GxSprite;
}  // namespace gx
class MachineSwitch;
class rbPrismaticJoint;

class Hammer : public GameObject {
public:
    Hammer(Level* level, const std::string& mapName, MachineSwitch* presser);

    void update(float dt) override;
    void takeJoint(rbJoint* joint, rbJoint* previousEntryJoint) override;
    void drop();
    void dropAfter(float seconds);

    float topY = 0.0f;
    float bottomY = 0.0f;
    bool control = false;
    MachineSwitch* presser = nullptr;
    rbPrismaticJoint* joint = nullptr;
    bool released = false;
    float releaseTimer = 0.0f;
    gx::GxNode* patch = nullptr;
    gx::GxSprite* rod = nullptr;

private:
    void placeRod();
};
