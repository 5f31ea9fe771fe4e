// Level 57: a level of the file alone; on screens wider than 16:9 its playfield is trimmed.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"

namespace {

class Level_57 : public Level {
public:
    explicit Level_57(int n) : Level(n, volume4Needs(n, {}, {})) {
        if (designWidth() / designHeight() > kWideScreen) {
            frame.origin.y += 100;
            frame.size.width += 50;
            frame.size.height -= 200;
        }
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel57(int n) {
    return new Level_57(n);
}
