// Level 15: the first boss's arena; the boss brings its own boxes.
#include "engine/scene/director.h"
#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"

namespace {

class Level_15 : public Level {
public:
    explicit Level_15(int n) : Level(n, levelNeeds({"rollBox1", "rollBox2", "taranBox1", "taranBox2"})) {
        if (gx::GxNode* land = bodyNode(createSpriteWithBodyNamed("land1"))) {
            // The land is stretched across the screen: a design width of 2048 at content scale 1
            // gives scaleX 2.
            const float scale = gx::GxDirector::sharedDirector()->getContentScaleFactor();
            land->setScaleX(designWidth() * scale / 1024.0f);
        }
        // The boss box is stored in the level's boss field.
        boss = createBossBox(1);
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel15(int n) {
    return new Level_15(n);
}
