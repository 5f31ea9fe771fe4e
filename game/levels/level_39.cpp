// Level 39: two trolleys driven against each other over a pit, steam hammers and a belt.
#include <string>

#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"
#include "game/objects/trolley.h"
#include "physics/joints/prismatic_joint.h"

namespace {

class Level_39 : public Level {
public:
    static LevelRequirements needs() {
        // Joint numbers 15 and 27 match the setJoint calls at the end of the constructor, one per
        // trolley.
        LevelRequirements needs = jointNeeds({{15, 2}, {27, 2}});
        needs.conveyors = {"conv1"};
        needs.hammers = {"hammer0", "hammer1", "hammer2"};
        return needs;
    }

    explicit Level_39(int n) : Level(n, needs()) {
        for (const char* name : {"land1", "land2", "land3"}) createSpriteWithBodyNamed(name);
        createConveer("conv1", nullptr);
        for (int i = 0; i <= 2; ++i) createObject("Hammer", "hammer" + std::to_string(i));
        createRollBox("roll1");
        plank1_ = dynamic_cast<Trolley*>(createObject("Trolley", "plank1"));
        plank2_ = dynamic_cast<Trolley*>(createObject("Trolley", "plank2"));
        // The second trolley's motor is frozen from the start; its speed is written by update
        // instead, as the mirror of the first's.
        if (plank2_) plank2_->motorFrozen = true;
        createBombBox("bomb1");
        createJoints();
        if (plank1_) plank1_->setJoint(15);
        if (plank2_) plank2_->setJoint(27);
    }

    void update(float dt) override {
        // Level::update runs first, so the mirrored speed set below is the last write this frame:
        // plank1 at 3 gives plank2 -3, and both trolleys and both joints must exist or nothing is
        // set.
        Level::update(dt);
        // The second trolley always runs against the first.
        if (plank1_ && plank2_ && plank1_->joint && plank2_->joint)
            plank2_->joint->SetMotorSpeed(-plank1_->joint->m_motorSpeed);
    }

private:
    Trolley* plank1_ = nullptr;
    Trolley* plank2_ = nullptr;
};

}  // namespace

Level* makeLevel39(int n) {
    return new Level_39(n);
}

namespace {

// What level 39 does apart from its volume.
class Level39Rules final : public Volume3Rules {
public:
    // Level 39 only widens the conveyor belt horizontally by 1.6; its other rules come from
    // Volume3Rules.
    std::optional<float> conveyorBeltScaleX() const override { return 1.6f; }
};

}  // namespace

const LevelRules& level39Rules() {
    // A function-local static, built on the first call and kept for the program's lifetime, so
    // every caller gets the same object.
    static const Level39Rules rules;
    return rules;
}
