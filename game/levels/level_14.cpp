// Level 14: a springboard, a cart on wheels, pedestals and the way to the first boss.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"
#include "game/objects/player.h"

namespace {

class Level_14 : public Level {
public:
    explicit Level_14(int n) : Level(n) {
        host().loadAtlas("Level_14a");
        host().loadAtlas("Level_14w");
        for (const char* name : {"land1", "land2", "land3", "land5"}) createSpriteWithBodyNamed(name);
        jumper_ = bodyNode(createSpriteWithBodyNamed("jumper"));
        createSpriteWithBody("wheel1", "wheel1");
        createSpriteWithBody("wheel2", "wheel1");
        plane1_ = bodyNode(createSpriteWithBodyNamed("plane1"));
        ball1_ = bodyNode(createSpriteWithBodyNamed("ball1"));
        createSpriteWithBodyNamed("plane2");
        createTaranBox("taranBox1");
        createSpriteWithBody("pedestal1", "pedestal1");
        createSpriteWithBody("pedestal2", "pedestal1");
        createRollBox("staticBox1");
        createRollBox("staticBox2");
        createWater("water1", 0.0f);
        createSpriteNamed("laminaria");
        createSpriteNamed("bossLabel");
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        if (!player || !player->node) return;
        const gx::GxPoint p = player->node->getPosition();
        const float bottom = frameBottom(*this);
        suggestReset(jumper_ && jumper_->getPosition().y < bottom && p.x < -1292.8000000000002f);
        const bool lost =
            (plane1_ && plane1_->getPosition().y < bottom) || (ball1_ && ball1_->getPosition().y < bottom);
        suggestReset(lost && p.x < 1248 && p.y < designHeight() - 256);
    }

private:
    gx::GxNode* jumper_ = nullptr;
    gx::GxNode* plane1_ = nullptr;
    gx::GxNode* ball1_ = nullptr;
};

}  // namespace

Level* makeLevel14(int n) {
    return new Level_14(n);
}
