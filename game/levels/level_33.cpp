// Level 33: a belt running against the ball, two steel planks over a pit and a laser turret.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"
#include "game/objects/player.h"

namespace {

class Level_33 : public Level {
public:
    static LevelRequirements needs() {
        LevelRequirements needs;
        needs.conveyors = {"conv1"};
        return needs;
    }

    explicit Level_33(int n) : Level(n, needs()) {
        achievementDone_ = false;
        createSpriteWithBodyNamed("land1");
        createSpriteWithBodyNamed("land2");
        createSteelPlank("plank1");
        createSteelPlank("plank2");
        createRollBox("roll1");
        createRollBox("roll2");
        createObject("Laser", "laser1");
        createConveer("conv1", nullptr);
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        // Past the pit, once per attempt.
        if (!achievementDone_ && player && player->node && player->node->getPosition().x > 2616) {
            achievementDone_ = true;
            reportAchievement(27);
        }
    }

private:
    bool achievementDone_ = false;
};

}  // namespace

Level* makeLevel33(int n) {
    return new Level_33(n);
}
