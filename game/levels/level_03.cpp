// Level 3: a stone ball to roll into a gap, two roll boxes and a pond.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"

namespace {

class Level_03 : public Level {
public:
    explicit Level_03(int n) : Level(n) {
        host().loadAtlas("Level_03a");
        host().loadAtlas("Level_03b");
        host().loadAtlas("Level_03w");
        createSpriteWithBodyNamed("land1");
        createSpriteWithBodyNamed("wood1");
        createSpriteWithBodyNamed("wood2");
        ball1_ = bodyNode(createSpriteWithBodyNamed("ball1"));
        createRollBox("littleBox1");
        createRollBox("littleBox2");
        createWater("water1", 0.0f);
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        suggestReset(ball1_ && ball1_->getPosition().x < -1424);
    }

private:
    gx::GxNode* ball1_ = nullptr;
};

}  // namespace

Level* makeLevel03(int n) {
    return new Level_03(n);
}

namespace {

// What level 3 does apart from its volume.
class Level03Rules final : public Volume1Rules {
public:
    bool crushesPushedRollBoxAt(float x) const override { return x < -904; }
};

}  // namespace

const LevelRules& level03Rules() {
    static const Level03Rules rules;
    return rules;
}
