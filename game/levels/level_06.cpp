// Level 6: a lift wound up and down a cliff by a motor gear, pausing at either end.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_1.h"

namespace {

class Level_06 : public Level {
public:
    explicit Level_06(int n) : Level(n, jointNeeds({{2, 1}})) {
        host().loadAtlas("Level_06a");
        host().loadAtlas("Level_06b");
        host().loadAtlas("Level_06w");
        for (const char* name : {"land1", "land2", "stopper1", "angleStep", "stopper2"})
            createSpriteWithBodyNamed(name);
        liftBody_ = createSpriteWithBodyNamed("lift");
        lift_ = bodyNode(liftBody_);
        gearBody_ = createSpriteWithBodyNamed("gear");
        createSpriteWithBodyNamed("liftGearPlane");
        createSpriteWithBodyNamed("bridgePlane1");
        createSpriteWithBodyNamed("bridgePlane2");
        createSpriteWithBodyNamed("cargo");
        createSpriteWithBody("wheel1", "wheel1");
        createSpriteWithBody("wheel2", "wheel1");
        createSpriteWithBody("box1", "box1");
        createSpriteWithBody("box2", "box1");
        createSpriteWithBody("podium", "bridgePlane1");
        createSpriteNamed("laminaria");
        createWater("water1", 0.0f);
        createTaranBox("taranBox1");
        createTaranBox("ach3");
        createJoints();
        joint_ = revoluteJoint(*this, 2);
    }

    void update(float dt) override {
        Level::update(dt);
        const float H = designHeight();
        if (joint_ && lift_) {
            // At the top the lift turns down, at the bottom up; each turn holds it still a moment,
            // at the bottom long enough for a ball waiting at the bank to roll on.
            const float y = lift_->getPosition().y;
            if (y > H - 188.8f) {
                if (joint_->m_motorSpeed < 0) holdTimer_ = 0.75f;
                joint_->SetMotorSpeed(4.0f);
            }
            if (y < H - 604.8f) {
                if (joint_->m_motorSpeed > 0) holdTimer_ = 2.0f;
                joint_->SetMotorSpeed(-5.0f);
            }
            float damping = 0.0f;
            if (holdTimer_ > 0) {
                holdTimer_ -= dt;
                joint_->EnableMotor(false);
                damping = 10000.0f;
            } else {
                joint_->EnableMotor(true);
            }
            gearBody_->m_angularDamping = damping;
            liftBody_->m_linearDamping = damping;
        }
    }

private:
    gx::GxNode* lift_ = nullptr;
    rbBody* liftBody_ = nullptr;
    rbBody* gearBody_ = nullptr;
    float holdTimer_ = 0.0f;
    rbRevoluteJoint* joint_ = nullptr;
};

}  // namespace

Level* makeLevel06(int n) {
    return new Level_06(n);
}
