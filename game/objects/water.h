// A pool of water: the file's body (normally a sensor) with a wave strip on its surface and a
// buoyancy controller that floats, drags and carries every dynamic body touching it. A living
// object whose centre sinks below the water body's origin drowns. In the cave levels the water
// cuts its shape out of the dark cave and keeps the grass off its surface.
#pragma once

#include <string>

#include "game/objects/game_object.h"

namespace gx {
class GxSprite;
}
class rbBuoyancyController;

class Water : public GameObject {
public:
    Water(Level* level, const std::string& name, float flowSpeed);
    ~Water() override;

    void update(float dt) override;

    rbBuoyancyController* controller = nullptr;
    bool firstFrame = true;
    gx::GxSprite* surfaceSprite = nullptr;
    std::string wavesName;

private:
    // `widths`: how many times its box's width the cut is.
    void cutCaveMask(const std::string& name, float widths);
    bool holds(rbBody* other) const;
};
