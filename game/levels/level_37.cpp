// Level 37: steam hammers over the floor, a belt turned by a big button, three bomb boxes.
#include <string>

#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"

namespace {

class Level_37 : public Level {
public:
    static LevelRequirements needs() {
        LevelRequirements needs;
        needs.conveyors = {"conv1"};
        needs.sliders = {"button1"};
        needs.hammers = {"hammer0", "hammer1", "hammer2", "hammer3", "hammer4"};
        return needs;
    }

    explicit Level_37(int n) : Level(n, needs()) {
        createSpriteWithBodyNamed("land1");
        createSpriteWithBodyNamed("land2");
        GameObject* button = createPresser("button1");
        createConveer("conv1", button);
        for (const char* name : {"bomb1", "bomb2", "ach4"}) createBombBox(name);
        for (int i = 0; i <= 4; ++i) createObject("Hammer", "hammer" + std::to_string(i));
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel37(int n) {
    return new Level_37(n);
}

namespace {

// What level 37 does apart from its volume.
class Level37Rules final : public Volume3Rules {
public:
    bool hammerMuffledAt(float x) const override { return x >= -512; }
};

}  // namespace

const LevelRules& level37Rules() {
    static const Level37Rules rules;
    return rules;
}
