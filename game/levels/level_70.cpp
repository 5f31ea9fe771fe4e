// Level 70: seven boom boxes that burst on their own: run.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"

namespace {

class Level_70 : public Level {
public:
    explicit Level_70(int n) : Level(n) {
        for (const char* name : {"boom2", "boom3", "boom4", "boom5", "boom6", "boom7", "boom8"})
            createBoomBox(name);
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel70(int n) {
    return new Level_70(n);
}

namespace {

// What level 70 does apart from its volume.
class Level70Rules final : public Volume5CentredRules {
public:
    // Every door is the exit's: its frames and its key.
    KeyDoorParts keyDoor(int /*index*/, const std::vector<int>& keyOrder) const override {
        return Volume5CentredRules::keyDoor(0, keyOrder);
    }
    bool boomBoxesWakeOnScreen() const override { return true; }
    void ballHurtByThorns(Level& level) const override {
        if (level.overlay()) level.overlay()->clearPopupDelay();
        level.reportAchievement(77);
    }
};

}  // namespace

const LevelRules& level70Rules() {
    static const Level70Rules rules;
    return rules;
}
