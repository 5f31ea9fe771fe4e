// Level 46: a first walk through the station: a rolling box on the way to the teleport.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"

namespace {

class Level_46 : public Level {
public:
    explicit Level_46(int n) : Level(n) {
        createRollBox("roll1");
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel46(int n) {
    return new Level_46(n);
}

namespace {

// What level 46 does apart from its volume.
class Level46Rules final : public Volume4Rules {
public:
    bool startsFromTeleport(const Level& /*level*/) const override { return false; }
    bool followsIntroVideo() const override { return true; }
};

}  // namespace

const LevelRules& level46Rules() {
    static const Level46Rules rules;
    return rules;
}
