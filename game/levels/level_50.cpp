// Level 50: a short fall through eight laser lines under a weaker pull.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"
#include "physics/world.h"

namespace {

class Level_50 : public Level {
public:
    explicit Level_50(int n)
        : Level(n, laserLineNeeds({"laser_1", "laser_2", "laser_3", "laser_4", "laser_5", "laser_6",
                                   "laser_7", "laser_8"})) {
        // Only the world's pull changes: `gravity` keeps 13, so a gravity pad restores the full pull.
        world->SetGravity(rbVec2(0.0f, -9.0f));
        if (rbBody* ball = playerBody()) ball->m_linearDamping = 0.4f;
        for (int i = 1; i <= 8; ++i) createObject("LaserLine", "laser_" + std::to_string(i));
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel50(int n) {
    return new Level_50(n);
}

namespace {

// What level 50 does apart from its volume.
class Level50Rules final : public Volume4Rules {
public:
    bool backdropCentred() const override { return true; }
    bool backdropStill() const override { return true; }
    float platformStartPause() const override { return 0.0f; }
    bool medalBarFinishesMoves() const override { return true; }
    bool arrivesFalling() const override { return true; }

protected:
    float cameraTopMargin() const override { return 0.3f; }
};

}  // namespace

const LevelRules& level50Rules() {
    static const Level50Rules rules;
    return rules;
}
