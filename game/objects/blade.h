// A circular saw of the cave levels: it runs back and forth on its prismatic joint between two
// x limits, shown only above its track through a clipping node, spinning with its speed. It cuts
// living things and wooden beams, and frightens the ball with a looping saw sound on screen.
#pragma once

#include "game/objects/game_object.h"

class rbPrismaticJoint;

class Blade : public GameObject {
public:
    Blade(Level* level, const std::string& mapName);
    ~Blade() override;

    void update(float dt) override;
    bool isOnScreen() override;
    // The blade's joint is the one of the joint entry before the first that names the blade.
    void takeJoint(rbJoint* joint, rbJoint* previousEntryJoint) override;
    void calm();
    void stopSound();

    float trackMinX = 0.0f;
    float trackMaxX = 0.0f;
    int direction = 0;
    rbPrismaticJoint* joint = nullptr;
    bool active = true;
    unsigned soundId = 0;
    bool silenced = false;
    float beamCutTimer = 0.0f;

private:
    void cutBeam(rbBody* beam, gx::GxNode* beamNode, float dt);
};
