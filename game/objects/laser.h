// A laser turret of the factory levels: one beam swept back and forth between two angles,
// cast through the world to the first solid thing it meets, killing whatever lives there. A
// presser switches it off while pressed. The laser object is itself the node that draws the
// beam, beneath the barrel and the turret.
#pragma once

#include "engine/base/geometry.h"
#include "game/objects/game_object.h"

namespace gx {
class GxSprite;
}
class MachineSwitch;

class Laser : public GameObject {
public:
    Laser(Level* level, const std::string& mapName, MachineSwitch* switchObject);
    ~Laser() override;

    void update(float dt) override;
    void draw() override;
    void stopSound();

    bool on = false;
    gx::GxPoint beamStart;
    gx::GxPoint beamEnd;
    float angle = 0.0f;
    float limitBAngle = 0.0f;
    float limitAAngle = 0.0f;
    float sweepSpeed = 0.0f;
    float pauseTimer = 0.0f;
    MachineSwitch* switchObject = nullptr;
    gx::GxSprite* barrel = nullptr;
    gx::GxSprite* splash = nullptr;
    unsigned soundId = 0;

private:
    void fearAndSound(float endX);
};

// Draws beams as the lasers do: a wide cyan line with a white core `coreWidth` half-pixels wide.
void drawBeams(const gx::GxPoint* points, int count, bool polyLine, float coreWidth);

// The point p of the level layer in the space of `node` (a child of the level layer, unscaled).
gx::GxPoint levelToNodeSpace(const gx::GxNode* node, const gx::GxPoint& p);
