// Level 12: a stone ball to roll down onto a see-saw, floating logs and a ram box.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"
#include "game/objects/player.h"
#include "game/objects/taran_box.h"

namespace {

class Level_12 : public Level {
public:
    explicit Level_12(int n) : Level(n) {
        host().loadAtlas("Level_12a");
        host().loadAtlas("Level_12w");
        for (const char* name : {"land1", "land2", "step1", "plane1"}) createSpriteWithBodyNamed(name);
        createSpriteWithBody("wheel1", "wheel1");
        createSpriteWithBody("wheel2", "wheel1");
        createSpriteWithBodyNamed("ball1");
        createRollBox("rollBox1");
        createRollBox("ach7");
        for (const char* name : {"wood1_mute", "wood2_mute"}) {
            // Logs that float without splashing.
            createSpriteWithBody(name, "wood1_mute")->m_silentInWater = true;
        }
        createSpriteWithBody("link1", "link1");
        createSpriteWithBody("link2", "link1");
        createSpriteWithBody("roundWood1", "roundWood1");
        createSpriteWithBody("roundWood2", "roundWood1");
        createWater("water1", 0.0f);
        taranBox1_ = dynamic_cast<TaranBox*>(createTaranBox("taranBox1"));
        createJoints();
        cart_ = bodyNode(findBody("plane1"));
        lostCartX_ = namedPlace(*this, "resetPlane1").x;
    }

    void update(float dt) override {
        Level::update(dt);
        // An angry ram box chases further left.
        if (taranBox1_) taranBox1_->patrolMinX = taranBox1_->angry ? 1600 : 2176;
        // The cart pushed back left into the pond never comes out: without it the cliff is out of
        // reach. (The stone ball is no step: the way needs it nowhere.)
        if (cart_) suggestReset(cart_->getPosition().x < lostCartX_);
    }

private:
    gx::GxNode* cart_ = nullptr;
    float lostCartX_ = 0;
    TaranBox* taranBox1_ = nullptr;
};

}  // namespace

Level* makeLevel12(int n) {
    return new Level_12(n);
}

namespace {

// What level 12 does apart from its volume.
class Level12Rules final : public Volume1Rules {
public:
    bool inJumpZone(float x) const override { return x > 1120 && x < 2080; }
};

}  // namespace

const LevelRules& level12Rules() {
    static const Level12Rules rules;
    return rules;
}
