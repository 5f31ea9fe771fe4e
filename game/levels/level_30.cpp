// Level 30: the second boss's arena, one screen wide; the boss brings its saws and ninjas.
#include "engine/scene/clipping_node.h"
#include "engine/scene/director.h"
#include "game/levels/level_helpers.h"
#include "game/levels/volume_2.h"

namespace {

class Level_30 : public Level {
public:
    explicit Level_30(int n) : Level(n) {
        createBody("land1");
        const float widthScale = designWidth() / 1024.0f;
        if (clippingNode()) {
            if (gx::GxNode* strip = clippingNode()->getChildByTag(0)) {
                strip->setScaleX(gx::GxDirector::sharedDirector()->getContentScaleFactor() * widthScale);
            }
        }
        scaleTrackLine(createSpriteNamed("line"), widthScale);
        boss = createBossBox(2);
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel30(int n) {
    return new Level_30(n);
}

namespace {

// What level 30 does apart from its volume.
class Level30Rules final : public Volume2Rules {
public:
    Level30Rules() : Volume2Rules(2.0f, 1) {}

    bool hasOwnAtlas() const override { return false; }
};

}  // namespace

const LevelRules& level30Rules() {
    static const Level30Rules rules;
    return rules;
}
