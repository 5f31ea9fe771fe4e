// Level 40: big buttons that drop steam hammers and steer a laser wheel.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"
#include "game/objects/laser_wheel.h"
#include "game/objects/player.h"
#include "game/objects/presser.h"

namespace {

class Level_40 : public Level {
public:
    static LevelRequirements needs() {
        LevelRequirements needs;
        // button1 steers the wheel, while button2 and button3 each drive one hammer, matching the
        // pairing in the constructor.
        needs.sliders = {"button1", "button2", "button3"};
        needs.hammers = {"hammer0", "hammer1"};
        return needs;
    }

    explicit Level_40(int n) : Level(n, needs()) {
        achievementDone_ = false;
        for (const char* name : {"land1", "land2", "land3"}) createSpriteWithBodyNamed(name);
        // Both casts are kept for update; if either yields null the wheel steering there is
        // skipped.
        button1_ = dynamic_cast<Presser*>(createPresser("button1"));
        wheel1_ = dynamic_cast<LaserWheel*>(createObject("LaserWheel", "wheel1"));
        GameObject* button2 = createPresser("button2");
        createObject("Hammer", "hammer0", button2);
        GameObject* button3 = createPresser("button3");
        createObject("Hammer", "hammer1", button3);
        createRollBox("roll1");
        createBombBox("bomb1");
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        // The button winds the wheel one way while held and lets it drift back the other way.
        if (button1_ && wheel1_) {
            if (button1_->pressed) {
                // Speed climbs 0.5 per second while held until it reaches 1; the check comes
                // before the step, so it can overshoot slightly, e.g. 0.99 plus 0.5 × 0.033 gives
                // about 1.006.
                if (wheel1_->motorSpeed < 1) wheel1_->motorSpeed += 0.5f * dt;
            } else if (wheel1_->motorSpeed > -0.75f) {
                // Released, the speed falls at the same rate down to about -0.75, so going from
                // -0.75 to 1 takes 3.5 seconds of holding.
                wheel1_->motorSpeed -= 0.5f * dt;
            }
        }
        const gx::GxNode* ball = player ? player->node : nullptr;
        // Achievement 32 fires once, on the first frame the ball is past x 1760 while onGround
        // equals exactly 1.
        if (!achievementDone_ && ball && ball->getPosition().x > 1760 && player->onGround == 1) {
            achievementDone_ = true;
            reportAchievement(32);
        }
    }

private:
    Presser* button1_ = nullptr;
    LaserWheel* wheel1_ = nullptr;
    // Set on the first report so the achievement is not sent again.
    bool achievementDone_ = false;
};

}  // namespace

Level* makeLevel40(int n) {
    return new Level_40(n);
}
