// Level 27: a button far back opens the door ahead; saws, sleeping ninjas and a respawning roll
// box after the check-points; lifts up two walls.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_2.h"
#include "game/objects/button.h"
#include "game/objects/enemy.h"
#include "game/objects/player.h"

namespace {

class Level_27 : public Level {
public:
    explicit Level_27(int n) : Level(n) {
        createBody("land1");
        for (const char* name : {"wood1", "wood2", "wood3", "wood5", "plane1"})
            createSpriteWithBodyNamed(name);
        createObject("Blade", "blade1");
        createObject("Blade", "blade2");
        button1_ = dynamic_cast<Button*>(createButton("button1"));
        createDoor("door1", button1_);
        createRollBox("roll1");
        ninja1_ = dynamic_cast<Enemy*>(createNinjaBox("ninja1"));
        ninja2_ = dynamic_cast<Enemy*>(createNinjaBox("ninja2"));
        roll2_ = dynamic_cast<Enemy*>(createRollBox("roll2"));
        for (const char* name : {"hide1", "hide2", "hide3"}) createObject("Platform", name);
        if (gx::GxSprite* line = createSprite("line1", "line", false)) scaleTrackLine(line, 1.0f);
        for (const char* name : {"wood2Back", "wood5Back", "wood4"}) createSpriteNamed(name);
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        if (!player || !player->node) return;
        const float x = player->node->getPosition().x;
        const bool timeAttack = session().mode == kModeTimeAttack;
        const int checkPoint = session().checkPoint;
        if (!timeAttack && checkPoint == 0 && button1_ && button1_->pressed && x < -1360 && !reported_) {
            reported_ = true;
            reportAchievement(23);
        }
        if (timeAttack || checkPoint == 1) {
            // The waiting ninjas wake one after the other once the ball has come on.
            if (x > 80 && wakes(ninja1_)) ninja1_->body->SetType(rb_dynamicBody);
            if (ninja1_ && !ninja1_->alive && wakes(ninja2_)) ninja2_->body->SetType(rb_dynamicBody);
        }
        if ((timeAttack || checkPoint == 2) && x < 2400 && (!roll2_ || !roll2_->alive)) {
            roll2_ = dynamic_cast<Enemy*>(createRollBox("roll2"));
            if (roll2_) roll2_->scoreValue = 0;
        }
    }

private:
    static bool wakes(Enemy* ninja) {
        return ninja && ninja->alive && ninja->body && ninja->body->GetType() == rb_staticBody;
    }

    Button* button1_ = nullptr;
    Enemy* ninja1_ = nullptr;
    Enemy* ninja2_ = nullptr;
    Enemy* roll2_ = nullptr;
    bool reported_ = false;
};

}  // namespace

Level* makeLevel27(int n) {
    return new Level_27(n);
}

namespace {

// What level 27 does apart from its volume.
class Level27Rules final : public Volume2Rules {
public:
    Level27Rules() : Volume2Rules(4.0f) {}

    // The ball drops through the ledge over the pit.
    bool oneWayOpenAt(float x) const override { return x > 32.53333333333334 && x < 35.7; }
};

}  // namespace

const LevelRules& level27Rules() {
    static const Level27Rules rules;
    return rules;
}
