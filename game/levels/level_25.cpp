// Level 25: a door, a gate, a ninja on a stage, a pond crossed on two fast platforms.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_2.h"
#include "game/objects/platform.h"
#include "game/objects/player.h"

namespace {

class Level_25 : public Level {
public:
    explicit Level_25(int n) : Level(n) {
        // The level's own atlas is loaded before any of its sprites are created.
        host().loadAtlas("Level_25w");
        createBody("land1");
        createBody("land2");
        createSpriteWithBodyNamed("wood1");
        createSpriteWithBodyNamed("wood2");
        createBody("wood2a");
        createBody("wood2b");
        // button1 is created first so it can be handed to door1.
        GameObject* button1 = createButton("button1");
        createDoor("door1", button1);
        createBeam("beam1");
        createSpriteWithBodyNamed("plank1");
        createSpriteWithBodyNamed("wood3");
        GameObject* button3 = createButton("button3");
        createObject("Platform", "hide1", button3);
        createNinjaBox("ninja1");
        createRollBox("roll1");
        createSpriteWithBodyNamed("wood5");
        createBody("wood5a");
        // Unlike "hide1", these two platforms get no button.
        for (const char* name : {"hide3", "hide5"}) {
            // Only an object that really is a Platform has its speed set to 2.0f; any other
            // result, including null, is skipped without error.
            if (auto* platform = dynamic_cast<Platform*>(createObject("Platform", name)))
                platform->speed = 2.0f;
        }
        createSpriteWithBodyNamed("wood6");
        createWater("water1", 0.0f);
        for (const char* name : {"laminaria", "waterHide1", "waterHide2", "wood2Back"})
            createSpriteNamed(name);
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        // The achievement fires once per level object, the first frame the player's x is above
        // 2744; player and node are null-checked first.
        if (!reported_ && player && player->node && player->node->getPosition().x > 2744) {
            reported_ = true;
            reportAchievement(21);
        }
    }

private:
    // Starts false for each new Level_25.
    bool reported_ = false;
};

}  // namespace

Level* makeLevel25(int n) {
    return new Level_25(n);
}

const LevelRules& level25Rules() {
    // Same shared-static pattern, built once with 6.0f.
    static const Volume2Rules rules(6.0f);
    return rules;
}
