// Level 72: two boom boxes in a long climbing cave.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"

namespace {

class Level_72 : public Level {
public:
    explicit Level_72(int n) : Level(n) {
        createBoomBox("boom1");
        createBoomBox("boom2");
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel72(int n) {
    return new Level_72(n);
}

namespace {

// What level 72 does apart from its volume.
class Level72Rules final : public Volume5Rules {
public:
    void aimCamera(Level& level, CameraAim& aim) const override {
        Volume5Rules::aimCamera(level, aim);
        if (aim.along > 0.3f) keepBallBelowTop(aim);
    }
};

}  // namespace

const LevelRules& level72Rules() {
    static const Level72Rules rules;
    return rules;
}
