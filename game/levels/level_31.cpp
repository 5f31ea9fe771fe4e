// Level 31: a rolling box, a girder bridge, and a shelf climbed back left to a laser-swept deck.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"

namespace {

class Level_31 : public Level {
public:
    explicit Level_31(int n) : Level(n) {
        createSpriteWithBodyNamed("land1");
        createSpriteWithBodyNamed("land2");
        createSpriteWithBodyNamed("land3");
        createSpriteWithBodyNamed("land4");
        createSpriteWithBodyNamed("land5");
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
