// Level 14: a springboard, a cart on wheels, pedestals and the way to the first boss.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"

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
        createSpriteWithBodyNamed("plane1");
        createSpriteWithBodyNamed("ball1");
        createSpriteWithBodyNamed("plane2");
        createTaranBox("taranBox1");
        createSpriteWithBody("pedestal1", "pedestal1");
        createSpriteWithBody("pedestal2", "pedestal2");
        createRollBox("staticBox1");
        createRollBox("staticBox2");
        createWater("water1", 0.0f);
        createSpriteNamed("laminaria");
        createSpriteNamed("bossLabel");
        createJoints();
        lostRampX_ = namedPlace(*this, "resetJumper").x;
    }

    void update(float dt) override {
        Level::update(dt);
        // The ramp pushed back left into the pond's open basin (or on over the chasm) never comes
        // out: without it the cliff is out of reach.
        if (jumper_) suggestReset(jumper_->getPosition().x < lostRampX_);
    }

private:
    gx::GxNode* jumper_ = nullptr;
    float lostRampX_ = 0;
};

}  // namespace

Level* makeLevel14(int n) {
    return new Level_14(n);
}
