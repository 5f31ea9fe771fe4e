// Level 66: a thorn cart rolls ahead of the ball down the tunnel.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"
#include "game/objects/player.h"

namespace {

class Level_66 : public Level {
public:
    explicit Level_66(int n) : Level(n) {
        cargo1_ = createCart(*this, "thornCargo");
        cargo1_->m_deadly = true;
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        if (!cargo1_) return;
        const float c = cargo1_->GetPosition().x;
        // The cart is pushed until it has rolled past 1600 points, then runs on by itself.
        if (!cargoPassed_ && c * kPointsPerMetre < 1600 && cargo1_->GetType() == rb_dynamicBody)
            cargo1_->ApplyForce(rbVec2(14.0f, -2.0f), rbMul(cargo1_->GetTransform(), rbVec2(2.0f, 0.0f)));
        if (c * kPointsPerMetre > 2400) cargoPassed_ = true;
        if (!cargoPassed_ && !achievementDone_ && player && player->alive) {
            rbBody* ball = playerBody();
            if (ball && ball->GetPosition().x < c - 2) {
                achievementDone_ = true;
                reportAchievement(75);
            }
        }
    }

private:
    rbBody* cargo1_ = nullptr;
    bool cargoPassed_ = false;
    bool achievementDone_ = false;
};

}  // namespace

Level* makeLevel66(int n) {
    return new Level_66(n);
}

namespace {

// What level 66 does apart from its volume.
class Level66Rules final : public Volume5CentredRules {};

}  // namespace

const LevelRules& level66Rules() {
    static const Level66Rules rules;
    return rules;
}
