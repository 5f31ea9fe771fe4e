// Level 51: alien boxes and a laser line a turner switches off.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"

namespace {

class Level_51 : public Level {
public:
    explicit Level_51(int n) : Level(n, laserLineNeeds({"laser_1"})) {
        createAlienBox("alien1");
        createRollBox("roll1");
        createAlienBox("alien2");
        GameObject* triangle1 = createObject("LaserTurner", "triangle1");
        createObject("LaserLine", "laser_1", triangle1);
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel51(int n) {
    return new Level_51(n);
}

namespace {

// What level 51 does apart from its volume.
class Level51Rules final : public Volume4Rules {
public:
    float platformStartPause() const override { return 0.0f; }
    std::optional<bool> beyondCheckPoint(const Level& /*level*/, const std::string& /*entry*/, double x,
                                         double /*y*/) const override {
        return x > -800;
    }

protected:
    bool cameraCentred() const override { return true; }
};

}  // namespace

const LevelRules& level51Rules() {
    static const Level51Rules rules;
    return rules;
}
