// Level 47: a fixed laser line to slip past and a laser curtain its turner switches off.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"

namespace {

class Level_47 : public Level {
public:
    explicit Level_47(int n) : Level(n, laserLineNeeds({"laser_1", "laser_2"})) {
        createRollBox("roll1");
        createObject("LaserLine", "laser_1");
        GameObject* turner1 = createObject("LaserTurner", "turner1");
        createObject("LaserLine", "laser_2", turner1);
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel47(int n) {
    return new Level_47(n);
}

namespace {

// What level 47 does apart from its volume.
class Level47Rules final : public Volume4Rules {
public:
    std::optional<bool> beyondCheckPoint(const Level& level, const std::string& /*entry*/, double x,
                                         double y) const override {
        const double H = level.designHeight();
        return x > -576 || y > H + 1088;
    }

protected:
    bool cameraCentred() const override { return true; }
};

}  // namespace

const LevelRules& level47Rules() {
    static const Level47Rules rules;
    return rules;
}
