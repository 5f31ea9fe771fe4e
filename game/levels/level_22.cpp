// Level 22: three gates sunk by their buttons, a block, a saw in the floor, a ninja.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_2.h"

namespace {

class Level_22 : public Level {
public:
    explicit Level_22(int n) : Level(n) {
        createBody("land1");
        createSpriteWithBodyNamed("stumb1");
        createSpriteWithBodyNamed("wood1");
        createBody("wood1a");
        createSpriteWithBodyNamed("stumb2");
        // scaleToContent is applied to the scene node of the body made for "close1", so that
        // sprite and body are created first by the inner call.
        scaleToContent(bodyNode(createSpriteWithBodyNamed("close1")));
        // The button is created before its platform so it can be handed to "hide1" as the
        // platform's third argument; the same order holds for button2 and button3 below.
        GameObject* button1 = createButton("button1");
        createObject("Platform", "hide1", button1);
        createBeam("beam1");
        createRollBox("roll1");
        createNinjaBox("ninja1");
        createSpriteWithBodyNamed("wood2");
        createSpriteWithBodyNamed("wood3");
        GameObject* button2 = createButton("button2");
        createObject("Platform", "hide2", button2);
        GameObject* button3 = createButton("button3");
        createObject("Platform", "hide3", button3);
        createObject("Blade", "blade1");
        // The track line's sprite is scaled by 1498/2048, about 0.73.
        scaleTrackLine(createSpriteNamed("line"), 1498.0f / 2048.0f);
        // Joints are created only after every body and object above exists.
        createJoints();
    }

    // No per-frame logic of its own; everything comes from Level::update.
    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel22(int n) {
    return new Level_22(n);
}

const LevelRules& level22Rules() {
    // A function-local static is built once, on the first call, with 6.0f, and every later call
    // returns that same object.
    static const Volume2Rules rules(6.0f);
    return rules;
}
