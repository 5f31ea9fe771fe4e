// Level 2: a crate to push under a high ledge, and the first roll box.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"

namespace {

class Level_02 : public Level {
public:
    explicit Level_02(int n) : Level(n) {
        host().loadAtlas("Level_02a");
        createSpriteWithBodyNamed("land1");
        createSpriteWithBodyNamed("land2");
        createBody("land2a");
        box1_ = createSpriteWithBodyNamed("box1");
        createSpriteWithBodyNamed("wood1");
        createSpriteWithBodyNamed("wood2");
        createJoints();
        // Made after the joints: no joint ever holds the roll box.
        createRollBox("littleBox1");
        lostBoxX_ = namedPlace(*this, "resetBox1").x;
    }

    void update(float dt) override {
        Level::update(dt);
        // Pushed back into the ditch, the crate never climbs out again.
        if (box1_) suggestReset(box1_->GetPosition().x * kPointsPerMetre < lostBoxX_);
    }

private:
    rbBody* box1_ = nullptr;
    float lostBoxX_ = 0;
};

}  // namespace

Level* makeLevel02(int n) {
    return new Level_02(n);
}

namespace {

// What level 2 does apart from its volume.
class Level02Rules final : public Volume1Rules {
public:
    bool crushes(bool ball) const override { return !ball; }
};

}  // namespace

const LevelRules& level02Rules() {
    static const Level02Rules rules;
    return rules;
}
