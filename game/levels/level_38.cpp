// Level 38: a button-driven trolley over a pit, steam hammers and a laser wheel in a trench.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"
#include "game/objects/trolley.h"

namespace {

class Level_38 : public Level {
public:
    static LevelRequirements needs() {
        // The joint number 13 requested here is the one the constructor hands to the trolley, so
        // the two numbers must change together.
        LevelRequirements needs = jointNeeds({{13, 2}});
        needs.sliders = {"button1"};
        needs.hammers = {"hammer0", "hammer1"};
        return needs;
    }

    explicit Level_38(int n) : Level(n, needs()) {
        for (const char* name : {"land1", "land2", "land3"}) createSpriteWithBodyNamed(name);
        GameObject* button = createPresser("button1");
        // The trolley gets button1 as its third argument; if the object made is not a Trolley the
        // cast yields null and the joint step is skipped.
        auto* trolley = dynamic_cast<Trolley*>(createObject("Trolley", "plank1", button));
        createRollBox("roll1");
        createObject("Hammer", "hammer0");
        createObject("Hammer", "hammer1");
        createObject("LaserWheel", "wheel1");
        createJoints();
        // Comes after createJoints, so joint 13 is asked for only once the level's joints are
        // built.
        if (trolley) trolley->setJoint(13);
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel38(int n) {
    return new Level_38(n);
}
