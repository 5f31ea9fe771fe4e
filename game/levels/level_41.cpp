// Level 41: a button-driven trolley over a pit, a sphere for the bomb box and a laser wheel.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"
#include "game/objects/trolley.h"

namespace {

class Level_41 : public Level {
public:
    static LevelRequirements needs() {
        // Joint 12 named here is the one given to the trolley after createJoints in the
        // constructor.
        LevelRequirements needs = jointNeeds({{12, 2}});
        needs.conveyors = {"conv1"};
        needs.sliders = {"button1"};
        return needs;
    }

    explicit Level_41(int n) : Level(n, needs()) {
        createSpriteWithBodyNamed("land1");
        createSpriteWithBodyNamed("land2");
        createConveer("conv1", nullptr);
        createObject("LaserWheel", "wheel1");
        // sphere1 is built from the sphere body type, and no handle to it is kept.
        createSpriteWithBody("sphere1", "sphere");
        GameObject* button = createPresser("button1");
        // button1 is passed to the trolley; a failed cast leaves trolley null, so joint 12 is
        // never assigned.
        auto* trolley = dynamic_cast<Trolley*>(createObject("Trolley", "plank1", button));
        createRollBox("roll1");
        createRollBox("roll2");
        createBombBox("bomb1");
        createJoints();
        // Comes after createJoints, as the joint is asked for by its number.
        if (trolley) trolley->setJoint(12);
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel41(int n) {
    return new Level_41(n);
}
