// Level 55: a climb built from the level file alone.
#include "game/levels/volume_4.h"
#include "game/levels/level_helpers.h"
#include "game/objects/player.h"

namespace {

class Level_55 : public Level {
public:
    explicit Level_55(int n) : Level(n, volume4Needs(n, {}, {})) {
        createJoints();
        achievementDone_ = false;
    }

    void update(float dt) override {
        Level::update(dt);
        if (achievementDone_ || !player || !player->node) return;
        const gx::GxPoint p = player->node->getPosition();
        if (p.x > 1120 && p.y > designHeight() + 3056) {
            achievementDone_ = true;
            reportAchievement(65);
        }
    }

private:
    bool achievementDone_ = false;
};

}  // namespace

Level* makeLevel55(int n) {
    return new Level_55(n);
}
