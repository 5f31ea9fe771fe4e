// Level 65: a boom box that walks out of its niche when the ball passes above it.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"
#include "game/objects/enemy.h"
#include "game/objects/player.h"

namespace {

class Level_65 : public Level {
public:
    explicit Level_65(int n) : Level(n) {
        createRollBox("roll1");
        createBoomBox("boom1");
        // Check-point 2 lies on the way back for the key. A boom box bursts 2 s after it first
        // sees the ball, and no ball reaches that flag unseen by the niche's box, so by then the
        // box has burst or is bursting: a restart there does not stand a fresh one beside the ball.
        if (session().checkPoint == 2) {
            if (!loaded) maxScore += 400;
        } else {
            boom2_ = dynamic_cast<Enemy*>(createBoomBox("boom2"));
        }
        createKeyDoor(1);
        createKeyDoor(2);
        createCart(*this, "steelCargo");
        createJoints();
    }

    void update(float dt) override {
        Level::update(dt);
        if (!boom2_ || !player || !player->node) return;
        // The box below starts walking left when the ball passes over its niche, and turns
        // back once it has gone far enough.
        const gx::GxPoint ball = player->node->getPosition();
        if (ball.x > -1200 && ball.x < -1056 && boom2_->direction == 0 && ball.y > designHeight() + 1200)
            boom2_->direction = -1;
        if (boom2_->direction == -1 && boom2_->node && boom2_->node->getPosition().x < -1440)
            boom2_->direction = 1;
    }

private:
    Enemy* boom2_ = nullptr;
};

}  // namespace

Level* makeLevel65(int n) {
    return new Level_65(n);
}

namespace {

// What level 65 does apart from its volume.
class Level65Rules final : public Volume5CentredRules {
public:
    KeyDoorParts keyDoor(int index, const std::vector<int>& keyOrder) const override {
        KeyDoorParts parts = Volume5CentredRules::keyDoor(index, keyOrder);
        if (index != 0) parts.lockLift = -12;
        return parts;
    }
    std::optional<bool> beyondCheckPoint(const Level& /*level*/, const std::string& /*entry*/, double x,
                                         double /*y*/) const override {
        return x < -720;
    }
};

}  // namespace

const LevelRules& level65Rules() {
    static const Level65Rules rules;
    return rules;
}
