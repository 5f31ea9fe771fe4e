// Level 13: a cross turned by the ball drives a bridge sideways; a box that drops late.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"
#include "game/objects/player.h"

namespace {

class Level_13 : public Level {
public:
    explicit Level_13(int n) : Level(n) {
        host().loadAtlas("Level_13a");
        host().loadAtlas("Level_13w");
        for (const char* name : {"land1", "land2", "land3"}) createSpriteWithBodyNamed(name);
        createRollBox("rollBox1");
        createTaranBox("taranBox1");
        // The two boxes show each other's picture.
        box1_ = createSpriteWithBody("box1", "box2");
        createSpriteWithBody("wheel1", "wheel1");
        createSpriteWithBody("wheel2", "wheel1");
        createSpriteWithBodyNamed("plane1");
        bridge_ = createSpriteWithBodyNamed("bridge");
        cross_ = createSpriteWithBodyNamed("cross");
        createSpriteWithBodyNamed("rope");
        createWater("water1", 0.0f);
        box2_ = createSpriteWithBody("box2", "box1");
        createRollBox("staticBox1");
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        // Achievement 8 is reported at most once per level object, and only on a run from the
        // start, once box1 passes x -10 in physics units rather than node pixels.
        if (!cleverAchievement_ && session().checkPoint == 0 && box1_->GetPosition().x > -10) {
            cleverAchievement_ = true;
            reportAchievement(8);
        }
        // Turning the cross drives the bridge sideways.
        if (bridge_->GetType() != rb_staticBody) {
            const rbVec2 v(-0.75f * cross_->GetAngularVelocity(), 0.0f);
            bridge_->SetLinearVelocity(v);
            // Waking the bridge lets a sleeping body take the new velocity; a zero velocity leaves
            // its sleep state alone.
            if (v.x != 0 || v.y != 0) bridge_->SetAwake(true);
        }
        // Box2 stays static until the player passes x 2080. The type check makes the switch to
        // dynamic happen only once.
        if (player && player->node && player->node->getPosition().x > 2080 &&
            box2_->GetType() == rb_staticBody) {
            box2_->SetType(rb_dynamicBody);
        }
    }

private:
    rbBody* bridge_ = nullptr;
    rbBody* cross_ = nullptr;
    rbBody* box1_ = nullptr;
    rbBody* box2_ = nullptr;
    bool cleverAchievement_ = false;
};

}  // namespace

Level* makeLevel13(int n) {
    return new Level_13(n);
}
