// Level 71: a key door and a boom box that comes out to meet the ball.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"
#include "game/objects/enemy.h"
#include "game/objects/player.h"

namespace {

class Level_71 : public Level {
public:
    explicit Level_71(int n) : Level(n) {
        createKeyDoor(1);
        createBoomBox("boom1");
        boom2_ = dynamic_cast<Enemy*>(createBoomBox("boom2"));
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        if (!boom2_ || !player || !player->node || !boom2_->node) return;
        if (player->node->getPosition().x > 6816 && boom2_->direction == 0) boom2_->direction = -1;
        if (boom2_->node->getPosition().x < 6720) boom2_->direction = 1;
    }

private:
    Enemy* boom2_ = nullptr;
};

}  // namespace

Level* makeLevel71(int n) {
    return new Level_71(n);
}

namespace {

// What level 71 does apart from its volume.
class Level71Rules final : public Volume5ClimbRules {};

}  // namespace

const LevelRules& level71Rules() {
    static const Level71Rules rules;
    return rules;
}
