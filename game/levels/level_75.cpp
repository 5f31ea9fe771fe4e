// Level 75: the last boss, in its hall; the finale follows its defeat.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"

namespace {

class Level_75 : public Level {
public:
    explicit Level_75(int n) : Level(n) {
        boss = createBossBox(5);
        createJoints();
        const float W = designWidth(), H = designHeight();
        setPositionY(getPositionY() * 1.5f);
        const float r = W / H;
        if (r > 16.0f / 9.0f) {
            // A 16:9 picture of width W fills the screen's height, centred.
            const float s = (16.0f / 9.0f) / r;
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
