// Level 48: two rolling boxes, four laser lines and two moving platforms.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"
#include "game/objects/player.h"

namespace {

class Level_48 : public Level {
public:
    explicit Level_48(int n) : Level(n, laserLineNeeds({"laser_1", "laser_2", "laser_3", "laser_4"})) {
        createRollBox("roll1");
        createRollBox("roll2");
        // laser_1 to laser_4 match the names required in the constructor's base call.
        for (int i = 1; i <= 4; ++i) createObject("LaserLine", "laser_" + std::to_string(i));
        createObject("MovePlatform", "move1");
        createObject("MovePlatform", "move2");
        createJoints();
        achievementDone_ = false;
        // Achievement 61: beyond and above this place.
        corner_ = namedPlace(*this, "ach61");
    }

    void update(float dt) override {
        Level::update(dt);
        // corner_ is copied so the lambda holds its own point; the test is strict, so a ball
        // exactly on the corner's x or y does not count for achievement 61.
        const gx::GxPoint c = corner_;
        reportOnceWhenBallAt(*this, achievementDone_, 61,
                             [c](gx::GxPoint p) { return p.x > c.x && p.y > c.y; });
    }

private:
    // Cleared in the constructor before corner_ is read, then passed with 61 to
    // reportOnceWhenBallAt.
    bool achievementDone_ = false;
    gx::GxPoint corner_;
};

}  // namespace

Level* makeLevel48(int n) {
    return new Level_48(n);
}
