// Level 19: two shuttling platforms over a pond, a ninja and roll boxes, a button and its door.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_2.h"

namespace {

class Level_19 : public Level {
public:
    explicit Level_19(int n) : Level(n) {
        host().loadAtlas("Level_19w");
        createBody("land1");
        createBody("land2");
        createSpriteWithBodyNamed("wood1");
        // Both hidden platforms are generic Platform objects with no button attached.
        createObject("Platform", "hide1");
        createObject("Platform", "hide2");
        createSpriteWithBody("gapPlat1", "gapPlat1");
        createSpriteWithBody("gapPlat2", "gapPlat1");
        createSpriteWithBodyNamed("wood2");
        createWater("water1", 0.0f);
        createSpriteWithBodyNamed("wood3");
        createSpriteWithBodyNamed("wood4");
        // A body with no sprite of its own.
        createBody("wood4a");
        createSpriteWithBodyNamed("wood5");
        createNinjaBox("ninja1");
        for (const char* name : {"roll0", "roll1", "roll2"}) createRollBox(name);
        // The door is given this button, which ties it to the door.
        GameObject* button1 = createButton("button1");
        createDoor("door1", button1);
        createSpriteNamed("waterHide1");
        createSpriteNamed("waterHide2");
        // The two weed sprites share the laminaria entry and each gets its own body.
        createSpriteWithBody("laminaria1", "laminaria");
        createSpriteWithBody("laminaria2", "laminaria");
        createSpriteNamed("wood5Back");
        createJoints();
    }

    // No behaviour of its own; the base update does all the work.
    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel19(int n) {
    return new Level_19(n);
}

namespace {

// What level 19 does apart from its volume.
class Level19Rules final : public Volume2Rules {
public:
    // Passes 8.0f to Volume2Rules, just as level 21's rules do.
    Level19Rules() : Volume2Rules(8.0f) {}

    // The zone runs 800 units wide, strictly between x -1680 and x -880.
    bool inJumpZone(float x) const override { return x > -1680 && x < -880; }
};

}  // namespace

// Built once on first use and then shared by every caller.
const LevelRules& level19Rules() {
    static const Level19Rules rules;
    return rules;
}
