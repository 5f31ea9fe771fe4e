// Level 58: gravity pads turn the world upside down; the arrow sign and the alien boxes turn with it.
#include "engine/scene/render/sprite.h"
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"
#include "game/objects/game_object.h"
#include "physics/world.h"

namespace {

class Level_58 : public Level {
public:
    explicit Level_58(int n) : Level(n) {
        alien1_ = createAlienBox("alien1");
        alien2_ = createAlienBox("alien2");
        createJoints();
        arrow13_ = createSprite("arrow13", "arrow13", false);
        if (arrow13_) {
            arrow13_->setOpacity(127);
            arrow13_->setVisible(false);
        }
    }

    void update(float dt) override {
        Level::update(dt);
        const bool upsideDown = world->GetGravity().y > 0;
        if (arrow13_) arrow13_->setVisible(upsideDown);
        for (GameObject* alien : {alien1_, alien2_}) {
            if (alien && alien->node) alien->node->setRotation(upsideDown ? 180.0f : 0.0f);
        }
    }

private:
    GameObject* alien1_ = nullptr;
    GameObject* alien2_ = nullptr;
    gx::GxSprite* arrow13_ = nullptr;
};

}  // namespace

Level* makeLevel58(int n) {
    return new Level_58(n);
}

namespace {

// What level 58 does apart from its volume.
class Level58Rules final : public Volume4Rules {
public:
    float platformStartPause() const override { return 0.0f; }
    bool pitFallTurnsGravity() const override { return true; }
    // Check-point 2 is reached hanging from the gallery's roof: a restart there starts the same
    // way up, or the ball drops to the gallery floor and on past the wall without grav_2.
    bool restartsUpsideDown(int index) const override { return index == 2; }
    std::optional<bool> beyondCheckPoint(const Level& /*level*/, const std::string& entry, double /*x*/,
                                         double /*y*/) const override {
        return entry != "star1" && entry != "star2" && entry != "alien1" && entry != "alien2";
    }

protected:
    bool cameraCentred() const override { return true; }
};

}  // namespace

const LevelRules& level58Rules() {
    static const Level58Rules rules;
    return rules;
}
