// Level 56: one turner opens the way through a laser line.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"

namespace {

class Level_56 : public Level {
public:
    // laserLineNeeds gets only "laser_1", the one laser line this constructor builds.
    explicit Level_56(int n) : Level(n, laserLineNeeds({"laser_1"})) {
        GameObject* triangle1 = createObject("LaserTurner", "triangle1");
        // The turner is created first because it is handed to the laser line's creation, so it
        // must exist before the line is made.
        createObject("LaserLine", "laser_1", triangle1);
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel56(int n) {
    return new Level_56(n);
}

namespace {

// What level 56 does apart from its volume.
class Level56Rules final : public Volume4Rules {
public:
    float platformStartPause() const override { return 0.0f; }
    bool pitFallTurnsGravity() const override { return true; }
    std::optional<bool> beyondCheckPoint(const Level& level, const std::string& /*entry*/, double x,
                                         double y) const override {
        const double H = level.designHeight();
        // The ball counts as past the check-point when it is right of 896 or lower than H + 2880;
        // with H = 768, y = 3700 passes whatever x is.
        return x > 896 || y > H + 2880;
    }

protected:
    bool cameraCentred() const override { return true; }
};

}  // namespace

const LevelRules& level56Rules() {
    static const Level56Rules rules;
    return rules;
}
