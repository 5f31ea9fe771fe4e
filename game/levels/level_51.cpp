// Level 51: alien boxes and a laser line a turner switches off.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"

namespace {

class Level_51 : public Level {
public:
    explicit Level_51(int n)
        : Level(n, volume4Needs(n, {"alien1", "roll1", "alien2", "triangle1"}, {"laser_1"})) {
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
