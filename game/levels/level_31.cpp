// Level 31: a dip with a rolling box and a sweeping laser turret on a steel pillar.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"

namespace {

class Level_31 : public Level {
public:
    explicit Level_31(int n) : Level(n) {
        createSpriteWithBodyNamed("land1");
        createSpriteWithBodyNamed("land2");
        createRollBox("roll1");
        createRollBox("roll2");
        createObject("Laser", "laser1");
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel31(int n) {
    return new Level_31(n);
}
