// Level 45: the third boss's hall.
#include "engine/scene/director.h"
#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"

namespace {

class Level_45 : public Level {
public:
    static LevelRequirements needs() {
        // Requires bomb1 plus six hammers, hammer0 to hammer5.
        LevelRequirements needs = levelNeeds({"bomb1"});
        needs.hammers = {"hammer0", "hammer1", "hammer2", "hammer3", "hammer4", "hammer5"};
        return needs;
    }

    explicit Level_45(int n) : Level(n, needs()) {
        const float W = designWidth(), H = designHeight();
        // The land is stretched across the design width at the content scale, e.g. W 1136 at
        // factor 2 scales X by 2272/1024 ≈ 2.22; a null node skips it.
        if (gx::GxNode* land = bodyNode(createSpriteWithBodyNamed("land1")))
            land->setScaleX(W * gx::GxDirector::sharedDirector()->getContentScaleFactor() / 1024);
        // Wider than 16:9, the hall sits lower so its floor stays in view.
        const float aspect = W / H;
        // k is zero up to kWideScreen and grows with the extra width: an aspect 1.125 times
        // kWideScreen gives (1 − 1/1.125) × 0.25 ≈ 0.028, so with H 640 the hall drops about 17.8.
        const float k = aspect > kWideScreen ? (1 - kWideScreen / aspect) * 0.25f : 0.0f;
        setPositionY(getPositionY() - k * H);
        // The boss box for the third boss is stored in boss before the joints are created.
        boss = createBossBox(3);
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel45(int n) {
    return new Level_45(n);
}
