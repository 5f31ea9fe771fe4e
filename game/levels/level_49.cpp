// Level 49: two turners, three laser lines and three moving platforms; a resting box that should
// stay where it is.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"
#include "game/objects/game_object.h"
#include "game/objects/laser_turner.h"
#include "game/objects/player.h"

namespace {

class Level_49 : public Level {
public:
    explicit Level_49(int n) : Level(n, laserLineNeeds({"laser_1", "laser_2", "laser_3"})) {
        createRollBox("roll1");
        static1_ = createRollBox("static1");
        GameObject* triangle1 = createObject("LaserTurner", "triangle1");
        createObject("LaserLine", "laser_1", triangle1);
        createObject("LaserLine", "laser_2", triangle1);
        triangle2_ = dynamic_cast<LaserTurner*>(createObject("LaserTurner", "triangle2"));
        createObject("LaserLine", "laser_3", triangle2_);
        for (const char* name : {"move1", "move2", "move3"}) createObject("MovePlatform", name);
        createJoints();
        achievementDone_ = false;
    }

    void update(float dt) override {
        Level::update(dt);
        // The box knocked off its resting place.
        if (!achievementDone_ && static1_ && static1_->node) {
            const float x = static1_->node->getPosition().x;
            if (x < 1984 || x > 2176) {
                achievementDone_ = true;
                reportAchievement(62);
            }
        }
        if (triangle2_ && triangle2_->switchedOff) cameraLowered = true;
        if (cameraLowered && player && player->node && player->node->getPosition().y > 3150)
            cameraRaised = true;
    }

    // The wide-screen view drops once the second turner is off, and rises again near the end.
    bool cameraLowered = false;
    bool cameraRaised = false;

private:
    GameObject* static1_ = nullptr;
    LaserTurner* triangle2_ = nullptr;
    bool achievementDone_ = false;
};

}  // namespace

Level* makeLevel49(int n) {
    return new Level_49(n);
}

namespace {

// What level 49 does apart from its volume.
class Level49Rules final : public Volume4Rules {
public:
    // On a wide screen the view drops near the end, and rises again once the level's script raises it.
    void aimWideCamera(Level& level, float across, CameraAim& /*aim*/, float& lift) const override {
        auto* own = dynamic_cast<Level_49*>(&level);
        if (own && own->cameraLowered) {
            lift -= 100;
            if (across > 0.92f) own->cameraRaised = true;
            if (own->cameraRaised)
                lift += 150;
            else if (across > 0.88f && across <= 0.92f)
                lift += (across - 0.88f) * 150 / 0.04f;
        } else {
            if (across > 0.82f && across <= 0.84f)
                lift -= (across - 0.82f) * 100 / 0.02f;
            else if (across > 0.84f)
                lift -= 100;
        }
    }
};

}  // namespace

const LevelRules& level49Rules() {
    static const Level49Rules rules;
    return rules;
}
