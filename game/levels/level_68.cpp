// Level 68: four key doors; a long door hides the first key's twin.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"

namespace {

class Level_68 : public Level {
public:
    explicit Level_68(int n)
        : Level(n, levelNeeds({"boom1", "boom2", "boom3", "boom4", "door1", "key1b", "door2", "key2", "door3",
                               "door4", "key3"})) {
        for (const char* name : {"boom1", "boom2", "boom3", "boom4"}) createBoomBox(name);
        for (int door = 1; door <= 4; ++door) createKeyDoor(door);
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel68(int n) {
    return new Level_68(n);
}
