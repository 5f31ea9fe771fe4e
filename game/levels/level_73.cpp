// Level 73: two key doors under the emitters' fire.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"

namespace {

class Level_73 : public Level {
public:
    explicit Level_73(int n) : Level(n) {
        createKeyDoor(1);
        createKeyDoor(2);
        createBoomBox("boom1");
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel73(int n) {
    return new Level_73(n);
}

namespace {

// What level 73 does apart from its volume.
class Level73Rules final : public Volume5ClimbRules {
public:
    // Below the ball at the start, the emitters are not heard.
    bool emitterHeard(const gx::GxPoint& at, const gx::GxPoint& ball) const override {
        return !(at.x < 2240 && ball.y > at.y);
    }

protected:
    float startSpin() const override { return 5.0f; }
};

}  // namespace

const LevelRules& level73Rules() {
    static const Level73Rules rules;
    return rules;
}
