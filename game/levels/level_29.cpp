// Level 29: buttons, doors, a raised platform in a pond, and a ninja that keeps coming back.
#include "engine/base/log.h"
#include "game/levels/level_helpers.h"
#include "game/levels/volume_2.h"
#include "game/objects/enemy.h"
#include "game/objects/player.h"

namespace {

class Level_29 : public Level {
public:
    explicit Level_29(int n) : Level(n) {
        host().loadAtlas("Level_29w");
        createBody("land1");
        createBody("land2");
        for (const char* name : {"wood1", "wood2", "wood3", "wood4", "wood5"})
            createSpriteWithBodyNamed(name);
        for (const char* name : {"wood1a", "wood2a", "wood4a", "wood5a"}) createBody(name);
        createBeam("beam1");
        GameObject* button1 = createButton("button1");
        createDoor("door1", button1);
        createWater("water1", 0.0f);
        GameObject* button2 = createButton("button2");
        createObject("Platform", "hide1", button2);
        createObject("Platform", "hide2");
        createObject("Platform", "hide3");
        GameObject* button3 = createButton("button3");
        createDoor("door2", button3);
        createRollBox("roll1");
        createRollBox("roll2");
        ninja1_ = dynamic_cast<Enemy*>(createNinjaBox("ninja1"));
        for (const char* name :
             {"wood2Back", "wood3Back", "wood4Back", "laminaria", "waterHide1", "waterHide2"})
            createSpriteNamed(name);
        scaleToContent(createSpriteNamed("bossLabel"));
        createJoints();
        collisionReset_ = false;
        // Achievement 24: on the ground beyond and above this place.
        ach24_ = namedPlace(*this, "ach24");
    }

    void update(float dt) override {
        Level::update(dt);
        // The ninja comes back (worth nothing) whenever it dies; once inside its beat it collides
        // like any other box again.
        bool check = false;
        if (!ninja1_ || !ninja1_->alive) {
            ninja1_ = dynamic_cast<Enemy*>(createNinjaBox("ninja1"));
            if (ninja1_) ninja1_->scoreValue = 0;
            collisionReset_ = false;
            check = true;
        } else if (!collisionReset_) {
            check = true;
        }
        if (check && ninja1_ && ninja1_->body && ninja1_->node &&
            ninja1_->node->getPosition().x < ninja1_->patrolMaxX) {
            gx::GxLog("we reset nj1 collide!!!");
            resetCollisionFilter(ninja1_->body);
            collisionReset_ = true;
        }
        if (!reported_ && player && player->node && player->onGround == 1) {
            const gx::GxPoint p = player->node->getPosition();
            if (p.x > ach24_.x && p.y > ach24_.y) {
                reported_ = true;
                reportAchievement(24);
            }
        }
    }

private:
    Enemy* ninja1_ = nullptr;
    bool reported_ = false;
    gx::GxPoint ach24_;
    bool collisionReset_ = false;
};

}  // namespace

Level* makeLevel29(int n) {
    return new Level_29(n);
}

namespace {

// What level 29 does apart from its volume.
class Level29Rules final : public Volume2Rules {
public:
    Level29Rules() : Volume2Rules(6.0f) {}

    // On a wide screen the ball moves left on the screen over the middle of the level.
    void aimWideCamera(Level& level, float across, CameraAim& aim, float& /*lift*/) const override {
        const float k = level.session().hasNotch ? 0.1f : 0.15f;
        if (across > 0.47f && across <= 0.49f)
            aim.fraction -= (across - 0.47f) * k / 0.02f;
        else if (across > 0.49f && across < 0.63f)
            aim.fraction -= k;
        else if (across >= 0.63f && across < 0.65f)
            aim.fraction -= (0.65f - across) * k / 0.02f;
    }
};

}  // namespace

const LevelRules& level29Rules() {
    static const Level29Rules rules;
    return rules;
}
