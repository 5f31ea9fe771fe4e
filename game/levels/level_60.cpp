// Level 60: the boss of the station. The boss builds its laser lines and gravity pads itself.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"

namespace {

class Level_60 : public Level {
public:
    explicit Level_60(int n) : Level(n, laserLineNeeds({"laser_1", "laser_2"})) {
        boss = createBossBox(4);
        createJoints();
    }

    // On a screen shorter than the hall the view follows the ball up to the ceiling, where
    // gravity turned up carries it, and back.
    void update(float dt) override {
        Level::update(dt);
        holdBallInView();
    }
};

}  // namespace

Level* makeLevel60(int n) {
    return new Level_60(n);
}

namespace {

// What level 60 does apart from its volume.
class Level60Rules final : public Volume4Rules {
public:
    bool backdropCentred() const override { return true; }
    bool backdropLowered() const override { return true; }
    float platformStartPause() const override { return 0.0f; }
    bool pitFallTurnsGravity() const override { return true; }
    bool spreadsOnWideScreen() const override { return true; }

protected:
    bool cameraCentred() const override { return true; }
    bool cameraFollowsHeight() const override { return false; }
};

}  // namespace

const LevelRules& level60Rules() {
    static const Level60Rules rules;
    return rules;
}
