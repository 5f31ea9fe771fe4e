// Level 21: a button and its door, a pond on two shuttling platforms, a hill, a lift to a plank.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_2.h"

namespace {

class Level_21 : public Level {
public:
    explicit Level_21(int n) : Level(n) {
        host().loadAtlas("Level_21w");
        createBody("land1");
        // The land2 node is passed to scaleToContent straight after it is created.
        scaleToContent(bodyNode(createSpriteWithBodyNamed("land2")));
        createBody("land3");
        createSpriteWithBodyNamed("wood0");
        createNinjaBox("ninja1");
        GameObject* button1 = createButton("button1");
        // The door is given button1, which links the two.
        createDoor("door1", button1);
        for (const char* name : {"plank1", "wood1", "wood2"}) createSpriteWithBodyNamed(name);
        createBody("wood2a");
        for (const char* name : {"hide1", "hide2", "hide3"}) createObject("Platform", name);
        for (const char* name : {"roll1", "roll2", "roll3"}) createRollBox(name);
        createWater("water1", 0.0f);
        createSpriteWithBodyNamed("stumb2");
        createSpriteWithBodyNamed("stumb3");
        createSpriteNamed("stumb1");
        createSpriteNamed("wood1Back");
        createSpriteWithBody("laminaria1", "laminaria");
        createSpriteWithBody("laminaria2", "laminaria");
        createSpriteNamed("waterHide1");
        createSpriteNamed("waterHide2");
        // These two reuse the waterHide1 and waterHide2 entries, passing false as the third
        // argument just as level 10 does for its ledge posts.
        createSprite("waterHide3", "waterHide1", false);
        createSprite("waterHide4", "waterHide2", false);
        createJoints();
    }

    // Only the base update runs.
    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel21(int n) {
    return new Level_21(n);
}

// Level 21 has no rules subclass of its own. It shares the plain volume rules built with 8.0f, the
// same value level 19 passes, but without level 19's jump zone. The object is built once on first
// use.
const LevelRules& level21Rules() {
    static const Volume2Rules rules(8.0f);
    return rules;
}
