// Level 1: a meadow with a rope bridge over a pond and a crate to climb a bank.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"

namespace {

class Level_01 : public Level {
public:
    explicit Level_01(int n) : Level(n) {
        host().loadAtlas("Level_01a");
        host().loadAtlas("Level_01w");
        createSpriteWithBodyNamed("land1");
        createSpriteWithBodyNamed("land2");
        createSpriteWithBodyNamed("wood1");
        createSpriteWithBodyNamed("wood2");
        box1_ = createSpriteWithBodyNamed("box1");
        createWater("water1", 0.0f);
        for (int i = 1; i <= 6; ++i) createSpriteWithBody("bridge" + std::to_string(i), "bridge1");
        createJoints();
        lostBoxX_ = namedPlace(*this, "resetBox1").x;
    }

    void update(float dt) override {
        Level::update(dt);
        // The crate pushed back against the frame's wall, where the ball cannot get behind it: the
        // bank cannot be climbed any more.
        if (box1_) suggestReset(box1_->GetPosition().x * kPointsPerMetre < lostBoxX_);
    }

private:
    rbBody* box1_ = nullptr;
    float lostBoxX_ = 0;
};

}  // namespace

Level* makeLevel01(int n) {
    return new Level_01(n);
}

namespace {

// What level 1 does apart from its volume.
class Level01Rules final : public Volume1Rules {
public:
    bool inJumpZone(float x) const override { return x > 960 && x < 1688; }
    bool followsIntroVideo() const override { return true; }
};

}  // namespace

const LevelRules& level01Rules() {
    static const Level01Rules rules;
    return rules;
}
