// Level 33: a belt running against the ball, two steel planks over a pit and a laser turret.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"
#include "game/objects/laser.h"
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
        auto* laser = dynamic_cast<Laser*>(createObject("Laser", "laser1"));
        // A restart on the far bank finds the beam at its low end, across the bank, and sweeping
        // in: the ball waits at the pit's brink for it to reach the pillar, as one off the planks
        // does, instead of running on at once under a beam that has only just swung out.
        if (laser && session().mode == kModeNormal && session().checkPoint == 1)
            laser->angle = laser->limitBAngle;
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
