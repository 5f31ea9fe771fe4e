// Level 72: two boom boxes in a long climbing cave.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"

namespace {

class Level_72 : public Level {
public:
    explicit Level_72(int n) : Level(n, levelNeeds({"boom1", "boom2"})) {
        createBoomBox("boom1");
        createBoomBox("boom2");
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel72(int n) {
    return new Level_72(n);
}
