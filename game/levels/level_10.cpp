// Level 10: a flowing stream with a water mill, swings and a basket on a rope bridge.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"
#include "game/objects/player.h"
#include "physics/circle_shape.h"
#include "physics/fixture.h"

namespace {

class Level_10 : public Level {
public:
    explicit Level_10(int n) : Level(n) {
        // The jumping feat counts only on a run from the start.
        jumperAchievement_ = session().checkPoint == 0;
        host().loadAtlas("Level_10a");
        host().loadAtlas("Level_10w");
        for (const char* name : {"land1", "land2", "land3"}) createSpriteWithBodyNamed(name);
        for (int i = 1; i <= 5; ++i) createSpriteWithBody("bridge" + std::to_string(i), "bridge1");
        createSpriteWithBodyNamed("basket");
        createSpriteWithBody("wheel1", "wheel1");
        createSpriteWithBody("wheel2", "wheel1");
        for (const char* name : {"wheelPlane", "post1", "post2", "box1"}) createSpriteWithBodyNamed(name);
        // What holds up the ledge and the plank's end.
        createSprite("ledgePost1", "ledgePost", false);
        createSprite("ledgePost2", "ledgePost", false);
        createSpriteNamed("plankPost");
        createRollBox("rollBox1");
        createWater("water1", 1.5f);
        rbBody* mill = createSpriteWithBodyNamed("waterMill");
        rbCircleShape wheel;
        wheel.m_radius = 4.1666665f;
        rbFixtureDef def;
        def.shape = &wheel;
        def.friction = 0.7f;
        def.restitution = 0.0f;
        def.density = 1.0f;
        mill->CreateFixture(&def);
        createSpriteWithBody("swing1", "swing1");
        createSpriteWithBody("swing2", "swing1");
        createRollBox("rollBox2");
        createRollBox("rollBox3");
        createSpriteWithBody("swingBase1", "swingBase");
        createSpriteWithBody("swingBase2", "swingBase");
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        if (jumperAchievement_ && player && player->node && player->node->getPosition().x > -1200 &&
            zoneJumps_ >= 3) {
            jumperAchievement_ = false;
            reportAchievement(45);
        }
    }

    void ballJumped(const gx::GxPoint& ball) override {
        if (ball.x > -2144 && ball.x < -1200) zoneJumps_ += 1;
    }

private:
    bool jumperAchievement_ = false;
    // Jumps made between x -2144 and -1200.
    int zoneJumps_ = 0;
};

}  // namespace

Level* makeLevel10(int n) {
    return new Level_10(n);
}

namespace {

// What level 10 does apart from its volume.
class Level10Rules final : public Volume1Rules {
public:
    bool enemyUnpushableAt(float x) const override { return x > 960; }
};

}  // namespace

const LevelRules& level10Rules() {
    static const Level10Rules rules;
    return rules;
}
