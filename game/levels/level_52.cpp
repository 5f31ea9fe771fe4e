// Level 52: three turners, each with its laser line, and two alien boxes.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"
#include "game/objects/player.h"

namespace {

class Level_52 : public Level {
public:
    explicit Level_52(int n) : Level(n, laserLineNeeds({"laser_1", "laser_2", "laser_3"})) {
        // Each turner is paired with the laser line of the same number, e.g. triangle2 is given to
        // laser_2, matching the three names required by the base call.
        for (int i = 1; i <= 3; ++i) {
            GameObject* turner = createObject("LaserTurner", "triangle" + std::to_string(i));
            createObject("LaserLine", "laser_" + std::to_string(i), turner);
        }
        createAlienBox("alien1");
        createAlienBox("alien2");
        createJoints();
        achievementDone_ = false;
        // Achievement 63: strictly inside the box between these two corners.
        low_ = namedPlace(*this, "ach63a");
        high_ = namedPlace(*this, "ach63b");
    }

    void update(float dt) override {
        Level::update(dt);
        // Both corners are copied into the lambda; since every bound is strict, ach63a must lie
        // below and left of ach63b, or no point passes and achievement 63 never fires.
        const gx::GxPoint a = low_, b = high_;
        reportOnceWhenBallAt(*this, achievementDone_, 63, [a, b](gx::GxPoint p) {
            return p.x > a.x && p.x < b.x && p.y > a.y && p.y < b.y;
        });
    }

private:
    bool achievementDone_ = false;
    // Read once in the constructor from the named places ach63a and ach63b.
    gx::GxPoint low_, high_;
};

}  // namespace

Level* makeLevel52(int n) {
    return new Level_52(n);
}
