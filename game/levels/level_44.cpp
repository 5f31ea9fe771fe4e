// Level 44: two lasers switched off by weights on their buttons, lamps and the boss sign.
#include "engine/scene/render/sprite.h"
#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"

namespace {

class Level_44 : public Level {
public:
    static LevelRequirements needs() {
        LevelRequirements needs;
        needs.sliders = {"button1", "button2"};
        return needs;
    }

    explicit Level_44(int n) : Level(n, needs()) {
        for (const char* name : {"land1", "land2", "top1", "top2"}) createSpriteWithBodyNamed(name);
        GameObject* button1 = createPresser("button1");
        createObject("Laser", "laser1", button1);
        GameObject* button2 = createPresser("button2");
        createObject("Laser", "laser2", button2);
        sphere1_ = createSpriteWithBody("sphere1", "sphere");
        createRollBox("ach8");
        createBombBox("bomb1");
        createSpriteWithBody("plank2", "steelPlank");
        createSpriteNamed("bossLabel");
        Level::addAnimation("fonarShow", "fonar", "1-14", false, true);
        for (const char* name : {"light1", "light2"}) {
            if (gx::GxSprite* lamp = createSprite(name, "fonar_0001", false))
                playAnimation(lamp, "fonarShow");
        }
        createJoints();
        lostLeftX_ = namedPlace(*this, "sphereLostLeft").x;
        lostRightX_ = namedPlace(*this, "sphereLostRight").x;
    }

    void update(float dt) override {
        Level::update(dt);
        // A sphere gone over the block to the left, or rolled on to the right so near the second
        // beam that the ball cannot get behind it, is never brought to the second button again.
        if (sphere1_) {
            const float x = sphere1_->GetPosition().x * kPointsPerMetre;
            suggestReset(x < lostLeftX_ || x > lostRightX_);
        }
    }

private:
    rbBody* sphere1_ = nullptr;
    float lostLeftX_ = 0.0f;
    float lostRightX_ = 0.0f;
};

}  // namespace

Level* makeLevel44(int n) {
    return new Level_44(n);
}

namespace {

// What level 44 does apart from its volume.
class Level44Rules final : public Volume3Rules {
public:
    float laserWallX() const override { return -320.0f; }
    bool scalesToContent(const std::string& frameName) const override {
        auto has = [&](const char* part) { return frameName.find(part) != std::string::npos; };
        return Volume3Rules::scalesToContent(frameName) || has("top") || has("bossLabel") || has("fonar");
    }
};

}  // namespace

const LevelRules& level44Rules() {
    static const Level44Rules rules;
    return rules;
}
