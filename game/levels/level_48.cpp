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
        for (int i = 1; i <= 4; ++i) createObject("LaserLine", "laser_" + std::to_string(i));
        createObject("MovePlatform", "move1");
        createObject("MovePlatform", "move2");
        createJoints();
        achievementDone_ = false;
    }

    void update(float dt) override {
        Level::update(dt);
        const float H = designHeight();
        reportOnceWhenBallAt(*this, achievementDone_, 61,
                             [H](gx::GxPoint p) { return p.x > 1184 && p.y > H + 2240; });
    }

private:
    bool achievementDone_ = false;
};

}  // namespace

Level* makeLevel48(int n) {
    return new Level_48(n);
}
