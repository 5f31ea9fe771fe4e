// Level 4: a see-saw plane, a cart on two wheels, a short bridge and stone ball.
#include <cmath>

#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"

namespace {

class Level_04 : public Level {
public:
    explicit Level_04(int n) : Level(n) {
        host().loadAtlas("Level_04a");
        createSpriteWithBodyNamed("land1");
        createSpriteNamed("keeper1");
        createSpriteNamed("keeper2");
        createSpriteWithBodyNamed("land2");
        createSpriteWithBodyNamed("step1");
        createSpriteWithBodyNamed("plane1");
        createSpriteWithBody("wheel1", "wheel1");
        createSpriteWithBody("wheel2", "wheel1");
        createRollBox("littleBox1");
        createSpriteWithBody("bridge1", "bridge1");
        createSpriteWithBody("bridge2", "bridge1");
        for (const char* name : {"box1", "wood1", "wood2", "wood3", "ball1"}) createSpriteWithBodyNamed(name);
        createRollBox("ach2");
        createJoints();
    }
};

}  // namespace

Level* makeLevel04(int n) {
    return new Level_04(n);
}

namespace {

// What level 4 does apart from its volume.
class Level04Rules final : public Volume1Rules {
public:
    bool inJumpZone(float x) const override { return x > 512 && x < 1456; }
};

}  // namespace

const LevelRules& level04Rules() {
    static const Level04Rules rules;
    return rules;
}
