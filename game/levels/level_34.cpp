// Level 34: a belt, a crank-driven steel lift up a cliff and its geared twin down the far side.
#include <cmath>

#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"
#include "game/objects/player.h"

namespace {

class Level_34 : public Level {
public:
    static LevelRequirements needs() {
        LevelRequirements needs;
        needs.conveyors = {"conv1"};
        return needs;
    }

    explicit Level_34(int n) : Level(n, needs()) {
        liftSound_ = 0;
        achievementDone_ = false;
        for (const char* name : {"land1", "land2", "land3", "land4"}) createSpriteWithBodyNamed(name);
        createConveer("conv1", nullptr);
        createBombBox("bomb1");
        createRollBox("roll1");
        plank1_ = createSpriteWithBody("plank1", "plank1");
        rbBody* plank2 = createSpriteWithBody("plank2", "plank1");
        if (plank1_) plank1_->m_chainSound = true;
        if (plank2) plank2->m_chainSound = true;
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        gx::GxNode* ball = player ? player->node : nullptr;
        // The lift's hum plays while the lift moves and the ball is near enough to hear it.
        const bool liftHeard = state == kLevelPlaying && plank1_ &&
                               std::fabs(plank1_->GetLinearVelocity().y) > 0.5f && ball &&
                               std::fabs(ball->getPosition().x - 1648) < designWidth();
        if (liftHeard) {
            if (liftSound_ == 0) liftSound_ = playSound("lift_loop", true);
            return;
        }
        if (liftSound_ != 0) {
            stopSound(liftSound_);
            liftSound_ = 0;
        }
        if (!achievementDone_ && ball && player->alive && ball->getPosition().x > 2208) {
            achievementDone_ = true;
            reportAchievement(28);
        }
    }

private:
    unsigned liftSound_ = 0;
    rbBody* plank1_ = nullptr;
    bool achievementDone_ = false;
};

}  // namespace

Level* makeLevel34(int n) {
    return new Level_34(n);
}
