// Level 52: three turners, each with its laser line, and two alien boxes.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"
#include "game/objects/player.h"

namespace {

class Level_52 : public Level {
public:
    explicit Level_52(int n) : Level(n, laserLineNeeds({"laser_1", "laser_2", "laser_3"})) {
        for (int i = 1; i <= 3; ++i) {
            GameObject* turner = createObject("LaserTurner", "triangle" + std::to_string(i));
            createObject("LaserLine", "laser_" + std::to_string(i), turner);
        }
        createAlienBox("alien1");
        createAlienBox("alien2");
        createJoints();
        achievementDone_ = false;
    }

    void update(float dt) override {
        Level::update(dt);
        const float H = designHeight();
        reportOnceWhenBallAt(*this, achievementDone_, 63, [H](gx::GxPoint p) {
            return p.x > -384 && p.x < 0 && p.y > H + 1024 && p.y < H + 1088;
        });
    }

private:
    bool achievementDone_ = false;
};

}  // namespace

Level* makeLevel52(int n) {
    return new Level_52(n);
}
