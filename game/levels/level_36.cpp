// Level 36: belts and a lift raised by the big button that rides on it.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"

namespace {

class Level_36 : public Level {
public:
    // Static so the base constructor can receive it; it names the four belts and the slider
    // button1 the level uses.
    static LevelRequirements needs() {
        LevelRequirements needs;
        needs.conveyors = {"conv1", "conv2", "conv3", "conv4"};
        needs.sliders = {"button1"};
        return needs;
    }

    explicit Level_36(int n) : Level(n, needs()) {
        for (const char* name : {"land1", "land2", "land3", "land4", "land5"})
            createSpriteWithBodyNamed(name);
        for (const char* name : {"conv1", "conv2", "conv3", "conv4"}) createConveer(name, nullptr);
        createBombBox("bomb1");
        // The presser is created first so it can be passed as the third argument to the Lift
        // "plank1".
        GameObject* button = createPresser("button1");
        createObject("Lift", "plank1", button);
        createJoints();
    }

    // No per-frame logic of its own; everything comes from Level::update.
    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel36(int n) {
    return new Level_36(n);
}
