// A shuttling platform of the factory levels with turning cogs beneath it: it runs along its
// prismatic joint between two bounds (x or y of its node) and pauses at each end.
#pragma once

#include "game/objects/game_object.h"

class rbPrismaticJoint;

class MovePlatform : public GameObject {
public:
    MovePlatform(Level* level, const std::string& mapName);

    void update(float dt) override;
    void takeJoint(rbJoint* joint, rbJoint* previousEntryJoint) override;

    float speed = 4.0f;
    float pauseTime = 1.0f;
    int orient = 0;
    float pauseTimer = 0.0f;
    float lowEnd = 0.0f;
    float highEnd = 0.0f;
    rbPrismaticJoint* joint = nullptr;
};
