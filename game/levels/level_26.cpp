// Level 26: planks kicked to and fro along the floor, a ninja that returns until the second
// button is down, two doors, and two platforms raised out of the pond at the finish.
#include "engine/base/log.h"
#include "game/levels/level_helpers.h"
#include "game/levels/volume_2.h"
#include "game/objects/button.h"
#include "game/objects/enemy.h"
#include "game/objects/water.h"

namespace {

constexpr float kPlankSpeed = 6.44f;

class Level_26 : public Level {
public:
    explicit Level_26(int n) : Level(n) {
        host().loadAtlas("Level_26w");
        createBody("land1");
        createBody("land2");
        createSpriteWithBodyNamed("wood1");
        createSpriteWithBodyNamed("wood2");
        createBody("wood2a");
        createSpriteWithBodyNamed("wood3");
        createBody("wood3a");
        createSpriteWithBodyNamed("wood4");
        createBody("wood4a");
        GameObject* button1 = createButton("button1");
        createObject("Platform", "hide1", button1);
        createObject("Platform", "hide2", button1);
        GameObject* button3 = createButton("button3");
        createDoor("door1", button3);
        button4_ = dynamic_cast<Button*>(createButton("button4"));
        createDoor("door2", button4_);
        plank1_ = createSpriteWithBodyNamed("plank1");
        plank2_ = createSpriteWithBody("plank2", "plank1");
        createSpriteWithBodyNamed("nail1");
        createSpriteWithBody("nail2", "nail1");
        createSpriteWithBodyNamed("stumb1");
        auto* water = dynamic_cast<Water*>(createWater("water1", 0.0f));
        mirror(water, dynamic_cast<Water*>(createWater("water1", 0.0001f)));
        for (const char* name : {"laminaria1", "laminaria2", "laminaria3", "laminaria4"})
            createSprite(name, "laminaria", false);
        for (const char* name : {"wood2Back", "wood3Back", "wood4Back", "waterHide1", "waterHide2"})
            createSpriteNamed(name);
        createJoints();
        launch(plank1_, -kPlankSpeed);
        launch(plank2_, kPlankSpeed);
        ninja1_ = dynamic_cast<Enemy*>(createNinjaBox("ninja1"));
        collisionReset_ = false;
    }

    void update(float dt) override {
        Level::update(dt);
        kickNear(plank1_, 3.9f);
        kickNear(plank2_, 24.367f);
        if ((!ninja1_ || !ninja1_->alive) && !(button4_ && button4_->pressed)) {
            ninja1_ = dynamic_cast<Enemy*>(createNinjaBox("ninja1"));
            if (ninja1_) ninja1_->scoreValue = 0;
            collisionReset_ = false;
        }
        if (!collisionReset_ && ninja1_ && ninja1_->body && ninja1_->node &&
            ninja1_->node->getPosition().x > ninja1_->patrolMinX) {
            gx::GxLog("we reset nj1 collide!!!");
            resetCollisionFilter(ninja1_->body);
            collisionReset_ = true;
        }
    }

private:
    static void launch(rbBody* plank, float speed) {
        if (!plank || plank->GetType() == rb_staticBody) return;
        plank->SetAwake(true);
        plank->SetLinearVelocity(rbVec2(speed, 0.0f));
    }

    // A plank passing its middle is sent on at full speed the way it was going.
    static void kickNear(rbBody* plank, float middle) {
        if (!plank || std::fabs(plank->GetPosition().x - middle) >= 0.5f) return;
        launch(plank, plank->GetLinearVelocity().x <= 0 ? -kPlankSpeed : kPlankSpeed);
    }

    // The second water is the first one's mirror image beside it.
    static void mirror(Water* first, Water* second) {
        if (!first || !second || !first->node || !second->node) return;
        const float x = second->node->getPosition().x + 2 * second->node->boundingBox().size.width;
        second->node->setPositionX(x);
        if (second->surfaceSprite) second->surfaceSprite->setPositionX(x);
        first->node->setScaleX(-first->node->getScaleX());
        second->node->setScaleX(-second->node->getScaleX());
    }

    Button* button4_ = nullptr;
    rbBody* plank1_ = nullptr;
    rbBody* plank2_ = nullptr;
    Enemy* ninja1_ = nullptr;
    bool collisionReset_ = false;
};

}  // namespace

Level* makeLevel26(int n) {
    return new Level_26(n);
}

namespace {

// The pool's water is two pools wide (the second is the first's mirror image), and the mirror,
// which flows, cuts nothing of its own.
class Level26Rules : public Volume2Rules {
public:
    Level26Rules() : Volume2Rules(8.0f, 7) {}
    float waterCutsCave(float flowSpeed) const override { return flowSpeed != 0.0f ? 0.0f : 2.0f; }
};

}  // namespace

const LevelRules& level26Rules() {
    static const Level26Rules rules;
    return rules;
}
