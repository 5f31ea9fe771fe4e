// Level 7: a keystone pushed along its rail into a notch to open the way, roll boxes and the first
// ram box.
#include <algorithm>
#include <cmath>

#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"
#include "physics/joints/prismatic_joint.h"
#include "physics/world.h"

namespace {

// The keystone's rail: joint 2 of the file, a prismatic joint whose motor draws the keystone back
// into the pocket.
constexpr int kRail = 2;
// How near the rail's far end the keystone must come to drop into the notch (metres).
constexpr float kRailEndSlack = 0.05f;

class Level_07 : public Level {
public:
    explicit Level_07(int n) : Level(n, jointNeeds({{kRail, 2}})) {
        host().loadAtlas("Level_07a");
        host().loadAtlas("Level_07b");
        host().loadAtlas("Level_07w");
        for (const char* name : {"land1", "plane1", "bridge"}) createSpriteWithBodyNamed(name);
        createRollBox("rollBox1");
        createTaranBox("taranBox1");
        for (const char* name : {"hole", "key", "stopper", "land2", "doublePlane"})
            createSpriteWithBodyNamed(name);
        createSpriteWithBodyNamed("box1");
        createWater("water1", 0.0f);
        createSpriteWithBodyNamed("plane4");
        createRollBox("rollBox2");
        createJoints();
        rbJoint* rail = findJoint(kRail);
        if (rail && rail->GetType() == e_prismaticJoint) rail_ = static_cast<rbPrismaticJoint*>(rail);
    }

    void update(float dt) override {
        Level::update(dt);
        // Pushed all the way along its rail, the keystone stands over the notch: the rail lets it
        // go and it drops in for good. Let go short of that, the motor draws it back.
        if (!rail_) return;
        const float end =
            std::max(std::fabs(rail_->m_lowerTranslation), std::fabs(rail_->m_upperTranslation));
        if (std::fabs(rail_->GetJointTranslation()) < end - kRailEndSlack) return;
        world->DestroyJoint(rail_);
        rail_ = nullptr;
    }

private:
    rbPrismaticJoint* rail_ = nullptr;
};

}  // namespace

Level* makeLevel07(int n) {
    return new Level_07(n);
}
