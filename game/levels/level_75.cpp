// Level 75: the last boss, in its hall; the finale follows its defeat.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"

namespace {

class Level_75 : public Level {
public:
    // The boss's props: its trigger and key, the stairs, the stone, the finale's cage, princess
    // and wall guns. A hall without one of them is refused when it loads.
    explicit Level_75(int n)
        : Level(n, levelNeeds({"stone", "cage", "princessBall", "emitter_0", "emitter_1", "emitter_2",
                               "emitter_3", "emitter_4", "emitter_5"})) {
        boss = createBossBox(5);
        createJoints();
        const float W = designWidth(), H = designHeight();
        setPositionY(getPositionY() * 1.5f);
        const float r = W / H;
        if (r > kWideScreen) {
            // A 16:9 picture of width W fills the screen's height, centred.
            const float s = kWideScreen / r;
            setScale(s);
            setPositionX(0.5f * (1 - s) * W);
            setPositionY(getPositionY() + (1 - s) * H / s);
        }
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
