// Level 8: a mill whose paddle lowers a plane into a bridge, a hammer and a ram box's patrol.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"
#include "game/objects/taran_box.h"

namespace {

class Level_08 : public Level {
public:
    explicit Level_08(int n) : Level(n) {
        host().loadAtlas("Level_08a");
        host().loadAtlas("Level_08b");
        for (int i = 1; i <= 7; ++i) createSpriteWithBodyNamed("land" + std::to_string(i));
        plane1_ = bodyNode(createSpriteWithBodyNamed("plane1"));
        taranBox1_ = dynamic_cast<TaranBox*>(createTaranBox("taranBox1"));
        createRollBox("rollBox1");
        createRollBox("ach4");
        for (const char* name : {"wood1", "wood2", "hammer", "box1", "stopper2", "cargo"})
            createSpriteWithBodyNamed(name);
        createSpriteWithBody("wheel1", "wheel1");
        createSpriteWithBody("wheel2", "wheel1");
        createSpriteNamed("mill");
        createSpriteWithBodyNamed("paddle");
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        // Once the plane lies across the chasm the ram box patrols onto it.
        if (taranBox1_ && plane1_ && plane1_->getRotation() > 88) taranBox1_->patrolMinX = -1736;
    }

private:
    gx::GxNode* plane1_ = nullptr;
    TaranBox* taranBox1_ = nullptr;
};

}  // namespace

Level* makeLevel08(int n) {
    return new Level_08(n);
}
