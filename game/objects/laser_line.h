// A fixed laser of the teleport levels: a poly-line through a chain of emitter and splash
// sprites, its killing done by an existing body of the level that the line takes over. A
// laser turner switches it off; in a boss level it is on only while on screen, and the boss
// may slide it sideways.
#pragma once

#include "engine/base/geometry.h"
#include "game/objects/game_object.h"

class LaserTurner;

class LaserLine : public GameObject {
public:
    static constexpr int kMaxPoints = 15;

    LaserLine(Level* level, const std::string& mapName, LaserTurner* switchObject);

    void update(float dt) override;
    void draw() override;
    void moveBy(float dx);
    float lineX() const;

    bool on = false;
    int pointCount = 0;
    gx::GxPoint points[kMaxPoints];
    int splashCount = 0;
    int emitterCount = 0;
    LaserTurner* switchObject = nullptr;
    float blinkTimer = 0.0f;
    int splashTagBase = 0;
    int emitterTagBase = 0;
};
