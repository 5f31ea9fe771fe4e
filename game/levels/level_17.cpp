// Level 17: a saw in the forest floor, a pond, and two roll boxes whose deaths without a jump
// between them earn an achievement.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_2.h"
#include "game/objects/live_object.h"

namespace {

class Level_17 : public Level {
public:
    explicit Level_17(int n) : Level(n) {
        host().loadAtlas("Level_17w");
        createBody("land1");
        createBody("land2");
        for (const char* name : {"wood1", "wood2", "wood3", "wood4"}) createSpriteWithBodyNamed(name);
        roll1_ = dynamic_cast<LiveObject*>(createRollBox("roll1"));
        roll2_ = dynamic_cast<LiveObject*>(createRollBox("roll2"));
        createObject("Blade", "blade1");
        createSpriteWithBodyNamed("stumb1");
        createWater("water1", 0.0f);
        scaleTrackLine(createSpriteNamed("line"), 2239.0f / 2048.0f);
        for (const char* name : {"waterHide1", "waterHide2", "laminaria"}) createSpriteNamed(name);
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        if (!roll1_ || !roll2_) return;
        const int banked = session().bankedJumps;
        // The first kill fixes the jump count; the second must come with no jump since.
        if (savedJumps_ == 0 && roll1_->alive != roll2_->alive) savedJumps_ = banked;
        if (!reported_ && !roll1_->alive && !roll2_->alive && banked == savedJumps_) {
            reported_ = true;
            reportAchievement(17);
        }
    }

private:
    LiveObject* roll1_ = nullptr;
    LiveObject* roll2_ = nullptr;
    int savedJumps_ = 0;
    bool reported_ = false;
};

}  // namespace

Level* makeLevel17(int n) {
    return new Level_17(n);
}
