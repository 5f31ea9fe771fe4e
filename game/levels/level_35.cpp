// Level 35: two laser turrets, a belt ridden back left up to a deck, a steel shutter and a bomb box.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"
#include "game/objects/live_object.h"

namespace {

class Level_35 : public Level {
public:
    static LevelRequirements needs() {
        LevelRequirements needs;
        needs.conveyors = {"conv1"};
        return needs;
    }

    explicit Level_35(int n) : Level(n, needs()) {
        achievementDone_ = false;
        for (const char* name : {"land1", "land2", "land3", "land4", "land5"})
            createSpriteWithBodyNamed(name);
        createConveer("conv1", nullptr);
        roll1_ = dynamic_cast<LiveObject*>(createRollBox("roll1"));
        roll2_ = dynamic_cast<LiveObject*>(createRollBox("roll2"));
        createObject("Laser", "laser1");
        createObject("Laser", "laser2");
        createSteelPlank("plank1");
        createBombBox("bomb1");
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        // Both rolling boxes done away with on a run from the start.
        if (session().checkPoint == 0 && roll1_ && roll2_ && !roll1_->alive && !roll2_->alive &&
            !achievementDone_) {
            achievementDone_ = true;
            reportAchievement(29);
        }
    }

private:
    LiveObject* roll1_ = nullptr;
    LiveObject* roll2_ = nullptr;
    bool achievementDone_ = false;
};

}  // namespace

Level* makeLevel35(int n) {
    return new Level_35(n);
}

namespace {

// What level 35 does apart from its volume.
class Level35Rules final : public Volume3Rules {
public:
    std::optional<float> conveyorBeltScaleX() const override { return 1.4f; }
    float laserWallX() const override { return 64.0f; }
};

}  // namespace

const LevelRules& level35Rules() {
    static const Level35Rules rules;
    return rules;
}
