// Level 3: a stone ball to roll into a gap, two roll boxes and a pond.
#include <cmath>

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
        lostStoneX_ = namedPlace(*this, "resetBall1").x;
        slotMouth_ = namedPlace(*this, "slotMouth");
        slotHalfWidth_ = units().xPoints(22) - units().xPoints(0);
    }

    void update(float dt) override {
        Level::update(dt);
        if (!ball1_) return;
        // Pushed back against the frame's wall, the stone leaves the ball no way behind it; seated
        // over the slot at the far wall's foot with the ball below it, it shuts the ball in.
        const gx::GxPoint stone = ball1_->getPosition();
        suggestReset(stone.x < lostStoneX_ || shutIn(stone));
    }

private:
    bool shutIn(gx::GxPoint stone) const {
        if (!player || !player->node) return false;
        const gx::GxPoint p = player->node->getPosition();
        return std::fabs(p.x - slotMouth_.x) < slotHalfWidth_ && p.y < slotMouth_.y &&
               std::fabs(stone.x - slotMouth_.x) < 2 * slotHalfWidth_;
    }

    gx::GxNode* ball1_ = nullptr;
    float lostStoneX_ = 0;
    gx::GxPoint slotMouth_;
    float slotHalfWidth_ = 0;
};

}  // namespace

Level* makeLevel03(int n) {
    return new Level_03(n);
}

namespace {

// What level 3 does apart from its volume.
class Level03Rules final : public Volume1Rules {
public:
    // The stone rolls down the trench on its own: a ball waiting at the far wall is not crushed.
    bool crushes(bool ball) const override { return !ball; }
    bool crushesPushedRollBoxAt(float x) const override { return x < -904; }
};

}  // namespace

const LevelRules& level03Rules() {
    static const Level03Rules rules;
    return rules;
}
