// Fixture levels for the scenery objects: the level tests' flat playfield with the ball moved or
// made lighter, sensor boxes, prismatic joints, the scenery's frames and the batch textures of
// the cave volumes, so that a fixture's missing-name report can be empty.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/level/level_fixture.h"

namespace kxtest {

// The flat level with the ball's centre at (x, y) map units and its density.
std::string levelWithBall(const std::string& extra, float x, float y, float density = 1.0f,
                          bool withCheckPoint = true);

// A static sensor box (top-left corner at x, y map units).
std::string sensorBox(const std::string& name, float x, float y, float w, float h,
                      const std::string& more = "");

// A box of another density (the level tests' boxes have density 1).
std::string crateEntry(const std::string& name, float x, float y, float w, float h, float density,
                       const std::string& more = "");

// A static sensor of w x h map units centred on its origin (x, y), so that "rot" turns it in place.
std::string centredSensor(const std::string& name, float x, float y, float w, float h,
                          const std::string& more = "");

// A prismatic joint entry: limits [lower, upper] metres of translation, a motor (speed m/s,
// force N) that starts on or off.
std::string prismaticJoint(const std::string& bodyA, const std::string& bodyB, float anchorX, float anchorY,
                           float axisX, float axisY, float lower, float upper, float speed, float force,
                           bool motorOn = true);

inline int countOf(const std::vector<std::string>& effects, const std::string& name) {
    return static_cast<int>(std::count(effects.begin(), effects.end(), name));
}

class SceneryFixture : public LevelFixture {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace kxtest
