// Level 28: two ponds, posts, a button and its door, and a loose beam that bridges the second
// pond: losing the beam before the far bank calls for a restart.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_2.h"
#include "game/objects/player.h"

namespace {

class Level_28 : public Level {
public:
    explicit Level_28(int n) : Level(n) {
        // The level's own atlas is loaded before any sprites are created.
        host().loadAtlas("Level_28w");
        for (const char* name : {"land1", "land2", "land3"}) createBody(name);
        createSpriteWithBodyNamed("wood1");
        createSpriteWithBodyNamed("wood2");
        createBody("wood2a");
        createSpriteWithBodyNamed("wood3");
        createSpriteWithBodyNamed("plat1");
        // "plat2" and "plat3" are created with "plat1" as their second name.
        createSpriteWithBody("plat2", "plat1");
        createSpriteWithBody("plat3", "plat1");
        createWater("water1", 0.0f);
        createWater("water2", 0.0f);
        GameObject* button1 = createButton("button1");
        createDoor("door1", button1);
        createRollBox("static1");
        createRollBox("static2");
        createSpriteWithBodyNamed("stumb1");
        // Only the beam's scene node is kept, because update reads nothing but its position.
        beam1_ = bodyNode(createBeam("beam1"));
        createNinjaBox("ninja1");
        createSpriteWithBodyNamed("beamPlat");
        createSpriteWithBodyNamed("wood4");
        createSpriteNamed("wood2Back");
        // Only when the sprite exists is its x scale overwritten with the content scale factor
        // times 1.2; for example, a factor of 2 gives 2.4. The two other weeds keep their scale.
        if (gx::GxSprite* weed = createSprite("laminaria1", "laminaria", false)) {
            weed->setScaleX(gx::GxDirector::sharedDirector()->getContentScaleFactor() * 1.2f);
        }
        createSprite("laminaria2", "laminaria", false);
        createSprite("laminaria3", "laminaria", false);
        createSpriteNamed("waterHide1");
        createSpriteNamed("waterHide2");
        createSprite("waterHide3", "waterHide1", false);
        createSprite("waterHide4", "waterHide2", false);
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        // If the beam node, the player or the player's node is missing, the frame returns before
        // suggestReset is called.
        if (!beam1_ || !player || !player->node) return;
        const gx::GxPoint beam = beam1_->getPosition();
        // The beam counts as lost once it is below the frame's bottom or left of x 1296.
        const bool lost = beam.y < frameBottom(*this) || beam.x < 1296;
        // Called every frame with the current result, so the argument is true only while the beam
        // is lost and the player is still left of x 2904.
        suggestReset(lost && player->node->getPosition().x < 2904);
    }

private:
    gx::GxNode* beam1_ = nullptr;
};

}  // namespace

Level* makeLevel28(int n) {
    return new Level_28(n);
}

namespace {

// What level 28 does apart from its volume.
class Level28Rules final : public Volume2Rules {
public:
    Level28Rules() : Volume2Rules(6.0f) {}

    // Open interval: x = -960 and x = -320 are outside, x = -640 is inside.
    bool inJumpZone(float x) const override { return x > -960 && x < -320; }
    void adjustGrass(std::vector<float>& bounds) const override {
        // Lists with fewer than four entries are left unchanged; otherwise only the fourth value
        // drops by 100.
        if (bounds.size() >= 4) bounds[3] -= 100;
    }
    // On a wide screen the view rises over the middle of the climb.
    void aimWideCamera(Level& /*level*/, float across, CameraAim& /*aim*/, float& lift) const override {
        // The lift ramps linearly from 0 to 75 between across 0.15 and 0.2, holds at 75 until 0.3,
        // then ramps back to 0 by 0.35. For example, across 0.175 adds 0.025 × 75 / 0.05 = 37.5,
        // and so does across 0.325. Outside 0.15 to 0.35, lift is untouched.
        if (across > 0.15f && across <= 0.2f)
            lift += (across - 0.15f) * 75 / 0.05f;
        else if (across > 0.2f && across < 0.3f)
            lift += 75;
        else if (across >= 0.3f && across < 0.35f)
            lift += (0.35f - across) * 75 / 0.05f;
    }
};

}  // namespace

const LevelRules& level28Rules() {
    // Shared static, built once on the first call.
    static const Level28Rules rules;
    return rules;
}
