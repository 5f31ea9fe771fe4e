// Level 23: a button raises a platform out of a pond; a second button opens a door.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_2.h"
#include "game/objects/player.h"

namespace {

class Level_23 : public Level {
public:
    explicit Level_23(int n) : Level(n) {
        // The level's own atlas is loaded before any of its sprites are created.
        host().loadAtlas("Level_23w");
        createBody("land1");
        createBody("land2");
        createSpriteWithBodyNamed("stumb1");
        createSpriteWithBodyNamed("stumb2");
        GameObject* button1 = createButton("button1");
        createObject("Platform", "hide1", button1);
        createRollBox("roll1");
        createWater("water1", 0.0f);
        createSpriteWithBodyNamed("wood1");
        createBody("wood1a");
        createSpriteWithBodyNamed("wood2");
        GameObject* button2 = createButton("button2");
        createDoor("door1", button2);
        createRollBox("roll2");
        // "board1" is created with "board2" as its second name, while "board2" itself follows
        // under its own name.
        createSpriteWithBody("board1", "board2");
        createSpriteWithBodyNamed("board2");
        createSpriteWithBodyNamed("stumb3");
        createNinjaBox("ninja1");
        for (const char* name : {"laminaria", "waterHide1", "waterHide2", "plankBack1"})
            createSpriteNamed(name);
        // This sprite and the two "wood2Add" copies below take their image from a second name and
        // pass false as the third argument.
        createSprite("plankBack2", "plankBack1", false);
        createSpriteNamed("wood1Add");
        createSprite("wood2Add1", "wood2Add", false);
        createSprite("wood2Add2", "wood2Add", false);
        createSpriteNamed("wood2Back");
        createSpriteNamed("wood3");
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        // The reported_ flag makes the achievement fire at most once per level object. Player and
        // node are checked for null before the position is read, and the report fires only when x
        // is strictly above 896.
        if (!reported_ && player && player->node && player->node->getPosition().x > 896) {
            reported_ = true;
            reportAchievement(20);
        }
    }

private:
    // Starts false for each new Level_23, so a new instance can report the achievement again.
    bool reported_ = false;
};

}  // namespace

Level* makeLevel23(int n) {
    return new Level_23(n);
}

const LevelRules& level23Rules() {
    // Same shared-static pattern, here with 8.0f.
    static const Volume2Rules rules(8.0f);
    return rules;
}
