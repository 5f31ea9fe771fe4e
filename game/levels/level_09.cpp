// Level 9: boxes to stack, a cross that turns, and a plane to jump from.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"

namespace {

class Level_09 : public Level {
public:
    explicit Level_09(int n) : Level(n) {
        host().loadAtlas("Level_09a");
        host().loadAtlas("Level_09w");
        for (const char* name : {"land1", "land2", "land3"}) createSpriteWithBodyNamed(name);
        createSpriteWithBodyNamed("plane1");
        box1_ = bodyNode(createSpriteWithBody("box1", "box1"));
        createSpriteWithBody("box2", "box1");
        createSpriteWithBody("box3", "box1");
        createRollBox("rollBox1");
        for (const char* name : {"plane2", "cross", "jumpPlane", "stopper1"}) createSpriteWithBodyNamed(name);
        createRollBox("rollBox2");
        createWater("water1", 0.0f);
        for (const char* name : {"standPlane", "upPlane", "middlePlane"}) createSpriteWithBodyNamed(name);
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        // The crate fallen into a pit: no other step leads up the wall.
        suggestReset(box1_ && box1_->getPosition().y < frameBottom(*this));
    }

private:
    gx::GxNode* box1_ = nullptr;
};

}  // namespace

Level* makeLevel09(int n) {
    return new Level_09(n);
}
