// Level 42: planks hung on chains that break behind the ball, steam hammers and a laser turret.
#include <string>

#include "game/levels/level_helpers.h"
#include "game/levels/volume_3.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/world.h"

namespace {

class Level_42 : public Level {
public:
    static LevelRequirements needs() {
        LevelRequirements needs = jointNeeds({{9, 0}, {20, 0}});
        needs.hammers = {"hammer0", "hammer1", "hammer2", "hammer3", "hammer4"};
        return needs;
    }

    explicit Level_42(int n) : Level(n, needs()) {
        chain1Timer_ = 0.0f;
        chain2Timer_ = 0.0f;
        achievementDone_ = false;
        createSpriteWithBodyNamed("land1");
        createSpriteWithBodyNamed("land2");
        createSpriteWithBody("plank1", "steelPlank");
        createSpriteWithBody("plank2", "steelPlank");
        createSpriteWithBody("sphere1", "sphere");
        createObject("Laser", "laser1");
        createRollBox("static1");
        createRollBox("static2");
        for (int i = 0; i <= 4; ++i) createObject("Hammer", "hammer" + std::to_string(i));
        createSpriteWithBody("piston3", "piston");
        createBombBox("bomb1");
        createJoints();
        chain1_ = findJoint(9);
        chain2_ = findJoint(20);
        farBankX_ = namedPlace(*this, "pitFarBank").x;
        lastHammers_[0] = findBody("hammer3");
        lastHammers_[1] = findBody("hammer4");
        lastHammersWakeX_ = namedPlace(*this, "lastHammersWake").x;
    }

    void update(float dt) override {
        Level::update(dt);
        const gx::GxNode* ball = player ? player->node : nullptr;
        const float x = ball ? ball->getPosition().x : -1e9f;
        // The last two hammers keep their beat from the ball's coming, wherever it came from, so
        // that a ball that goes straight on reaches the gap while the step is still shut.
        if (x > lastHammersWakeX_ && !lastHammersWoken_) {
            lastHammersWoken_ = true;
            for (rbBody* hammer : lastHammers_)
                if (hammer) hammer->SetType(rb_dynamicBody);
        }
        // The chains give way only on a run from the start.
        if (session().checkPoint != 0) return;
        if (x > -1356.8000000000002 || chain1Timer_ > 0) chain1Timer_ += dt;
        if (x > -755.2 || chain2Timer_ > 0) chain2Timer_ += dt;
        breakChain(chain1Timer_, &chain1_);
        breakChain(chain2Timer_, &chain2_);
        // Both planks gone with the ball still on the near bank: the pit is too wide to jump.
        suggestReset(!chain1_ && !chain2_ && ball && player->onGround && x < farBankX_);
        if (!achievementDone_ && ball && player->alive && x > -144) {
            achievementDone_ = true;
            reportAchievement(33);
        }
    }

private:
    void breakChain(float timer, rbJoint** chain) {
        if (timer <= 1.75f || !*chain) return;
        world->DestroyJoint(*chain);
        *chain = nullptr;
        playEffect("chain_broke");
    }

    rbJoint* chain1_ = nullptr;
    rbJoint* chain2_ = nullptr;
    float chain1Timer_ = 0.0f;
    float chain2Timer_ = 0.0f;
    float farBankX_ = 0.0f;
    rbBody* lastHammers_[2] = {nullptr, nullptr};
    float lastHammersWakeX_ = 0.0f;
    bool lastHammersWoken_ = false;
    bool achievementDone_ = false;
};

}  // namespace

Level* makeLevel42(int n) {
    return new Level_42(n);
}
