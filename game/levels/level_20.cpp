// Level 20: three walls climbed on shuttling lifts, and a button that sinks the last gate.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_2.h"

namespace {

class Level_20 : public Level {
public:
    explicit Level_20(int n) : Level(n) {
        createBody("land1");
        createSpriteWithBodyNamed("wood1");
        createSpriteWithBodyNamed("wood2");
        // A body only, with no sprite.
        createBody("wood2a");
        // The first three platforms have no button.
        for (const char* name : {"hide1", "hide2", "hide3"}) createObject("Platform", name);
        createRollBox("roll1");
        createRollBox("roll2");
        createBeam("beam1");
        createSpriteNamed("beamRope");
        createSpriteWithBodyNamed("stumb1");
        createSpriteWithBodyNamed("wood3");
        createNinjaBox("ninja1");
        GameObject* button1 = createButton("button1");
        // Only hide4 takes the button as an extra argument, which ties this one platform to it.
        createObject("Platform", "hide4", button1);
        createSpriteWithBodyNamed("stumb2");
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel20(int n) {
    return new Level_20(n);
}
