// Level 62: a cave falling away to the right: roll boxes above, boom boxes below.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"

namespace {

class Level_62 : public Level {
public:
    explicit Level_62(int n) : Level(n, levelNeeds({"roll1", "roll2", "boom1", "boom2"})) {
        createRollBox("roll1");
        createRollBox("roll2");
        createBoomBox("boom1");
        createBoomBox("boom2");
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel62(int n) {
    return new Level_62(n);
}
