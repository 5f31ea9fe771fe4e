// Level 63: four boom boxes and the first key door.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"

namespace {

class Level_63 : public Level {
public:
    explicit Level_63(int n) : Level(n) {
        // All four boom boxes are made before the key door and joints.
        for (const char* name : {"boom1", "boom2", "boom3", "boom4"}) createBoomBox(name);
        createKeyDoor(1);
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel63(int n) {
    return new Level_63(n);
}

namespace {

// What level 63 does apart from its volume.
class Level63Rules final : public Volume5ClimbRules {
public:
    // Starts from the climb volume's parts and changes only door 1, lifting its lock to -12; every
    // other index is returned unchanged.
    KeyDoorParts keyDoor(int index, const std::vector<int>& keyOrder) const override {
        KeyDoorParts parts = Volume5ClimbRules::keyDoor(index, keyOrder);
        if (index == 1) parts.lockLift = -12;
        return parts;
    }
    void ballHurtByThorns(Level& level) const override {
        // Achievement 74 only when thorns hurt the ball left of x = -640: at -700 it is reported,
        // at -600 it is not.
        if (level.player->node && level.player->node->getPosition().x < -640) level.reportAchievement(74);
    }

protected:
    float startSpin() const override { return 5.0f; }
};

}  // namespace

const LevelRules& level63Rules() {
    static const Level63Rules rules;
    return rules;
}
