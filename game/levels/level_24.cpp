// Level 24: a button wakes the saw among three ninjas; two buttons raise platforms in a pond.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_2.h"
#include "game/objects/blade.h"
#include "game/objects/button.h"
#include "physics/joints/prismatic_joint.h"

namespace {

class Level_24 : public Level {
public:
    explicit Level_24(int n) : Level(n) {
        host().loadAtlas("Level_24w");
        createBody("land1");
        createBody("land2");
        for (const char* name : {"wood1", "wood3", "wood4", "wood5"}) createSpriteWithBodyNamed(name);
        // dynamic_cast yields nullptr when the created object is not a Button, so update checks
        // button1_ before using it.
        button1_ = dynamic_cast<Button*>(createButton("button1"));
        createRollBox("roll1");
        for (const char* name : {"ninja1", "ninja2", "ninja3"}) createNinjaBox(name);
        createRollBox("static1");
        createRollBox("static2");
        GameObject* button3 = createButton("button3");
        createObject("Platform", "hide1", button3);
        GameObject* button2 = createButton("button2");
        createObject("Platform", "hide2", button2);
        createSpriteWithBodyNamed("gapPlat1");
        createSpriteWithBody("gapPlat2", "gapPlat1");
        createWater("water1", 0.0f);
        // The track line is scaled by 2240/2048, about 1.09.
        scaleTrackLine(createSpriteNamed("line"), 2240.0f / 2048.0f);
        createSprite("laminaria1", "laminaria", false);
        createSprite("laminaria2", "laminaria", false);
        for (const char* name : {"waterHide1", "waterHide2", "plank1", "wood2"}) createSpriteNamed(name);
        // Kept as a Blade so the constructor and update can reach its active flag and joint;
        // nullptr if the cast fails.
        blade1_ = dynamic_cast<Blade*>(createObject("Blade", "blade1"));
        createJoints();
        // The saw stands still until the first button is pressed.
        if (blade1_) {
            blade1_->active = false;
            if (blade1_->joint) blade1_->joint->SetMotorSpeed(0.0f);
        }
    }

    void update(float dt) override {
        Level::update(dt);
        // Nothing in update ever sets active back to false, so once button1 is pressed the saw
        // stays active even if the button later comes up.
        if (button1_ && blade1_ && button1_->pressed) blade1_->active = true;
    }

private:
    // Both pointers stay nullptr if their casts failed, and every use checks them first.
    Button* button1_ = nullptr;
    Blade* blade1_ = nullptr;
};

}  // namespace

Level* makeLevel24(int n) {
    return new Level_24(n);
}

namespace {

// What level 24 does apart from its volume.
class Level24Rules final : public Volume2Rules {
public:
    // Returns false whatever the argument.
    bool crushes(bool /*ball*/) const override { return false; }
    // Passes 6.0f to Volume2Rules, the same value levels 22 and 25 pass.
    Level24Rules() : Volume2Rules(6.0f) {}

    // Both bounds are open: x = 640 and x = 1440 are outside the zone, while x = 641 is inside.
    bool inJumpZone(float x) const override { return x > 640 && x < 1440; }
};

}  // namespace

const LevelRules& level24Rules() {
    static const Level24Rules rules;
    return rules;
}
