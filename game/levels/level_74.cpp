// Level 74: the last cave: three doors with three keys each, and the sign to the boss.
#include "engine/scene/render/sprite.h"
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"
#include "game/objects/game_object.h"

namespace {

class Level_74 : public Level {
public:
    explicit Level_74(int n) : Level(n) {
        createKeyDoor(1);
        createKeyDoor(22);
        createKeyDoor(23);
        createBoomBox("boom71");
        createBoomBox("boom73");
        bossLabel_ = createSpriteNamed("bossLabel");
        showLabel();
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        showLabel();
    }

private:
    // The sign shows while the exit door fades out.
    void showLabel() {
        if (!bossLabel_) return;
        auto* door = keyDoor ? dynamic_cast<gx::GxRGBAProtocol*>(keyDoor->node) : nullptr;
        bossLabel_->setVisible(door && door->getOpacity() < 125);
    }

    gx::GxSprite* bossLabel_ = nullptr;
};

}  // namespace

Level* makeLevel74(int n) {
    return new Level_74(n);
}

namespace {

// What level 74 does apart from its volume.
class Level74Rules final : public Volume5Rules {
public:
    // Door 1 is of middle length; the later doors look like door 2 and open with any of its three
    // keys.
    KeyDoorParts keyDoor(int index, const std::vector<int>& keyOrder) const override {
        KeyDoorParts parts = Volume5Rules::keyDoor(index < 2 ? index : 2, keyOrder);
        if (index == 1) {
            parts.door = "door1Middle";
            parts.lockLift = 12;
        }
        if (index >= 2) parts.keys = {"key21", "key22", "key23"};
        return parts;
    }
    void aimCamera(Level& level, CameraAim& aim) const override {
        Volume5Rules::aimCamera(level, aim);
        const float H = aim.screenHeight;
        if (aim.ball.x < 2560 && aim.ball.y < aim.y - 0.1f * H) aim.y = aim.ball.y + 0.1f * H;
    }

protected:
    float startSpin() const override { return 5.0f; }
};

}  // namespace

const LevelRules& level74Rules() {
    static const Level74Rules rules;
    return rules;
}
