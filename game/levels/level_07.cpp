// Level 7: a key that drops into a hole to open the way, roll boxes and the first ram box.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"

namespace {

class Level_07 : public Level {
public:
    explicit Level_07(int n) : Level(n) {
        host().loadAtlas("Level_07a");
        host().loadAtlas("Level_07b");
        host().loadAtlas("Level_07w");
        for (const char* name : {"land1", "plane1", "bridge"}) createSpriteWithBodyNamed(name);
        createRollBox("rollBox1");
        createTaranBox("taranBox1");
        for (const char* name : {"hole", "key", "stopper", "land2", "doublePlane"})
            createSpriteWithBodyNamed(name);
        createSpriteWithBodyNamed("box1");
        createWater("water1", 0.0f);
        createSpriteWithBodyNamed("plane4");
        createRollBox("rollBox2");
        createJoints();
    }
};

}  // namespace

Level* makeLevel07(int n) {
    return new Level_07(n);
}
