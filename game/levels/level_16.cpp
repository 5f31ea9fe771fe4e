// Level 16: stumps, a ramp up to a wooden stage, a beam across to the next stage, a roll box.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_2.h"

namespace {

class Level_16 : public Level {
public:
    explicit Level_16(int n) : Level(n) {
        createBody("land1");
        for (const char* name : {"wood1", "wood2", "wood3", "stumb1", "stumb2"})
            createSpriteWithBodyNamed(name);
        createBeam("beam1");
        createRollBox("roll1");
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel16(int n) {
    return new Level_16(n);
}
