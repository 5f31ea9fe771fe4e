// Level 53: moving platforms across a field of laser lines, guarded by boxes.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"

namespace {

class Level_53 : public Level {
public:
    explicit Level_53(int n)
        : Level(n, laserLineNeeds(
                       {"laser_1", "laser_2", "laser_3", "laser_4", "laser_5", "laser_6", "laser_7"})) {
        // Platforms first, then the seven laser lines named in the base call, then three roll
        // boxes and two alien boxes; createJoints comes last, once every object is made.
        for (const char* name : {"plat1", "plat2", "plat3"}) createObject("MovePlatform", name);
        for (int i = 1; i <= 7; ++i) createObject("LaserLine", "laser_" + std::to_string(i));
        for (const char* name : {"static1", "static2", "static3"}) createRollBox(name);
        createAlienBox("alien1");
        createAlienBox("alien2");
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel53(int n) {
    return new Level_53(n);
}

namespace {

// What level 53 does apart from its volume.
class Level53Rules final : public Volume4Rules {
public:
    // A platform start pause of zero and a centred camera are the only rules level 53 changes from
    // Volume4Rules.
    float platformStartPause() const override { return 0.0f; }

protected:
    bool cameraCentred() const override { return true; }
};

}  // namespace

const LevelRules& level53Rules() {
    // Built once on the first call and returned by reference for every later lookup.
    static const Level53Rules rules;
    return rules;
}
