// Level 11: a long bank with boxes to carry over a pond, ramps and a far-side ledge.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"
#include "game/objects/player.h"

namespace {

class Level_11 : public Level {
public:
    explicit Level_11(int n) : Level(n) {
        host().loadAtlas("Level_11a");
        host().loadAtlas("Level_11w");
        for (const char* name : {"land1", "land2", "land3", "jumper", "waterPlane"})
            createSpriteWithBodyNamed(name);
        createSpriteWithBody("box1", "box1");
        box2_ = bodyNode(createSpriteWithBody("box2", "box1"));
        createSpriteNamed("backPlanes");
        createSpriteNamed("upPlane");
        createSpriteWithBodyNamed("bridge");
        createWater("water1", 0.0f);
        createRollBox("rollBox1");
        createSpriteWithBodyNamed("rampa");
        createSpriteWithBodyNamed("roundRampa");
        createJoints();
        lostBoxX_ = namedPlace(*this, "resetBox2").x;
    }

    void update(float dt) override {
        Level::update(dt);
        if (box2_) {
            const gx::GxPoint box = box2_->getPosition();
            // Pushed back against the frame's wall the crate leaves the ball no way behind it;
            // fallen into a pit it is gone.
            suggestReset(box.x < lostBoxX_ || box.y < frameBottom(*this));
        }
        if (!farSide_ && player && player->node && player->onGround == 1) {
            const gx::GxPoint p = player->node->getPosition();
            if (p.x > 2560 && p.y > designHeight() - 256) {
                farSide_ = true;
                reportAchievement(13);
            }
        }
    }

private:
    gx::GxNode* box2_ = nullptr;
    float lostBoxX_ = 0;
    bool farSide_ = false;
};

}  // namespace

Level* makeLevel11(int n) {
    return new Level_11(n);
}

namespace {

// What level 11 does apart from its volume.
class Level11Rules final : public Volume1Rules {
public:
    // The first bank is three pieces long whatever its length, its last piece drawn a screen back.
    int stripPieces(const std::string& entry, float length) const override {
        return entry == "land1" ? 2 : Volume1Rules::stripPieces(entry, length);
    }
    float stripPieceShift(int k) const override { return k == 1 ? -1024.0f : 0.0f; }
};

}  // namespace

const LevelRules& level11Rules() {
    static const Level11Rules rules;
    return rules;
}
