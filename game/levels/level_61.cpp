// Level 61: roll boxes in the first cave, and the first boom box before the exit.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"

namespace {

class Level_61 : public Level {
public:
    explicit Level_61(int n) : Level(n) {
        createRollBox("roll1");
        createRollBox("roll2");
        createBoomBox("boom1");
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel61(int n) {
    return new Level_61(n);
}

namespace {

// What level 61 does apart from its volume.
class Level61Rules final : public Volume5Rules {
public:
    bool followsIntroVideo() const override { return true; }
};

}  // namespace

const LevelRules& level61Rules() {
    static const Level61Rules rules;
    return rules;
}
