// Level 32: a steel see-saw over a pit and a laser turret in a trench.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"

namespace {

class Level_32 : public Level {
public:
    explicit Level_32(int n) : Level(n) {
        for (const char* name : {"land1", "land2", "land3", "land4", "land5"})
            createSpriteWithBodyNamed(name);
        createSteelPlank("plank1");
        createRollBox("roll1");
        createRollBox("roll2");
        createObject("Laser", "laser1");
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel32(int n) {
    return new Level_32(n);
}
