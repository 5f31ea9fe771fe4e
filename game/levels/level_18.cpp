// Level 18: a beam over a pond, a saw in the floor, and a button that opens the door ahead.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_2.h"
#include "game/objects/player.h"

namespace {

class Level_18 : public Level {
public:
    explicit Level_18(int n) : Level(n) {
        host().loadAtlas("Level_18w");
        createBody("land1");
        createBody("land2");
        for (const char* name : {"stumb1", "stumb2", "stumb3", "wood1", "wood1front", "wood2", "wood3"})
            createSpriteWithBodyNamed(name);
        for (const char* name : {"roll1", "roll2", "roll3"}) createRollBox(name);
        createBeam("beam1");
        createObject("Blade", "blade1");
        // The door is handed the button it belongs to, which links the two.
        GameObject* button1 = createButton("button1");
        createDoor("door1", button1);
        createWater("water1", 0.0f);
        // The track line is shrunk to 1942/2048, about 0.948 of its width.
        scaleTrackLine(createSpriteNamed("line"), 1942.0f / 2048.0f);
        for (const char* name : {"waterHide1", "waterHide2", "laminaria"}) createSpriteNamed(name);
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        // Achievement 18 is reported once per level object, the first frame the player's node is
        // past x 320. The reported_ flag stops it firing on every later frame.
        if (!reported_ && player && player->node && player->node->getPosition().x > 320) {
            reported_ = true;
            reportAchievement(18);
        }
    }

private:
    bool reported_ = false;
};

}  // namespace

Level* makeLevel18(int n) {
    return new Level_18(n);
}
