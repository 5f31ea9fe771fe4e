// Level 75: the last boss, in its hall; the finale follows its defeat.
#include <algorithm>

#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"

namespace {

constexpr float kHallHeight = 768.0f;
constexpr float kFloorCut = 66.0f;

class Level_75 : public Level {
public:
    // The boss's props: its trigger and key, the stairs, the stone, the finale's cage, princess
    // and wall guns. A hall without one of them is refused when it loads.
    explicit Level_75(int n)
        : Level(n, levelNeeds({"stone", "cage", "princessBall", "emitter_0", "emitter_1", "emitter_2",
                               "emitter_3", "emitter_4", "emitter_5"})) {
        boss = createBossBox(5);
        createJoints();
        placeView();
    }

    // The hall is drawn 1024 points wide and 768 high, its floor slab along the bottom: a 4:3
    // screen shows it whole. A shorter one shows its lower part and lets its floor go below the
    // edge by at most the 66 points a 16:9 screen does; one shorter still crops the hall from
    // the top, which keeps the ball's start on the screen with no void beside or below the hall.
    void placeView() override {
        const float H = viewSize().height;
        const float floorBelowEdge = std::max(H - kHallHeight, -kFloorCut);
        setScale(1.0f);
        setPosition(gx::GxPoint(0.0f, floorBelowEdge - frame.origin.y));
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel75(int n) {
    return new Level_75(n);
}

namespace {

// What level 75 does apart from its volume.
class Level75Rules final : public Volume5Rules {
public:
    bool hasOwnAtlas() const override { return true; }
};

}  // namespace

const LevelRules& level75Rules() {
    static const Level75Rules rules;
    return rules;
}
