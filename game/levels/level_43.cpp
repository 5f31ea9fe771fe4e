// Level 43: a laser switched off by a sphere on its button, and two geared cabins: a sphere rolled on
// out of the ball's reach calls for a restart.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"

namespace {

class Level_43 : public Level {
public:
    static LevelRequirements needs() {
        LevelRequirements needs;
        needs.conveyors = {"conv1"};
        needs.sliders = {"button1"};
        return needs;
    }

    explicit Level_43(int n) : Level(n, needs()) {
        for (const char* name : {"land1", "land2", "land3"}) createSpriteWithBodyNamed(name);
        createConveer("conv1", nullptr);
        sphere1_ = createSpriteWithBody("sphere1", "sphere");
        createRollBox("roll1");
        for (const char* name : {"bomb1", "bomb2", "bomb3"}) createBombBox(name);
        GameObject* button = createPresser("button1");
        createObject("Laser", "laser1", button);
        createSpriteWithBody("cabine1", "cabine1");
        createSpriteWithBody("cabine2", "cabine1");
        createJoints();
        lostX_ = namedPlace(*this, "sphereLost").x;
    }

    void update(float dt) override {
        Level::update(dt);
        // A sphere rolled on towards the turret, where the ball cannot get behind it to bring it
        // back, never reaches the button.
        if (sphere1_) suggestReset(sphere1_->GetPosition().x * kPointsPerMetre > lostX_);
    }

private:
    rbBody* sphere1_ = nullptr;
    float lostX_ = 0.0f;
};

}  // namespace

Level* makeLevel43(int n) {
    return new Level_43(n);
}
