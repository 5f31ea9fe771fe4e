// Level 5: a motor plane that turns two gears back and forth as it travels.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"

namespace {

class Level_05 : public Level {
public:
    // Joints 17 and 18 are the two gear joints fetched below, one joint asked of each.
    explicit Level_05(int n) : Level(n, jointNeeds({{17, 1}, {18, 1}})) {
        host().loadAtlas("Level_05a");
        host().loadAtlas("Level_05w");
        for (const char* name : {"land1", "land2", "land3", "jumper1", "plane1", "plane2"})
            createSpriteWithBodyNamed(name);
        createSpriteWithBodyNamed("ball1");
        createRollBox("rollBox1");
        createWater("water1", 0.0f);
        for (int i = 1; i <= 4; ++i) createSpriteWithBody("gearPlane" + std::to_string(i), "gearPlane1");
        motorPlane_ = bodyNode(createSpriteWithBodyNamed("motorPlane"));
        createSpriteWithBody("gear1", "gear1");
        createSpriteWithBody("gear2", "gear1");
        createJoints();
        // The gear joints are looked up only after createJoints has built the level's joints;
        // either pointer may stay null, and setGearSpeed checks each one.
        gear1_ = revoluteJoint(*this, 17);
        gear2_ = revoluteJoint(*this, 18);
    }

    void update(float dt) override {
        Level::update(dt);
        // The motor plane turns back at either end of its track.
        const float x = motorPlane_ ? motorPlane_->getPosition().x : 0.0f;
        if (x < 1296) setGearSpeed(5.0f);
        if (x > 2032) setGearSpeed(-5.0f);
    }

private:
    // Both gears always get the same speed, so they turn in step.
    void setGearSpeed(float speed) {
        if (gear1_) gear1_->SetMotorSpeed(speed);
        if (gear2_) gear2_->SetMotorSpeed(speed);
    }

    gx::GxNode* motorPlane_ = nullptr;
    rbRevoluteJoint* gear1_ = nullptr;
    rbRevoluteJoint* gear2_ = nullptr;
};

}  // namespace

Level* makeLevel05(int n) {
    return new Level_05(n);
}

namespace {

// What level 5 does apart from its volume.
class Level05Rules final : public Volume1Rules {
public:
    // Open bounds: x must lie strictly between 1184 and 2132.8.
    bool inJumpZone(float x) const override { return x > 1184 && x < 2132.8f; }
};

}  // namespace

// Built once on the first call; every caller shares that one object.
const LevelRules& level05Rules() {
    static const Level05Rules rules;
    return rules;
}
