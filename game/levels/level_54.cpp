// Level 54: three turners that act as one over a laser line, a fourth that opens the exit's
// line and lights the sign, a moving platform whose direction depends on the check-point, and
// two alien boxes.
#include "engine/scene/render/sprite.h"
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"
#include "game/objects/laser_turner.h"
#include "game/objects/move_platform.h"
#include "game/objects/player.h"
#include "physics/joints/prismatic_joint.h"

namespace {

class Level_54 : public Level {
public:
    explicit Level_54(int n) : Level(n, laserLineNeeds({"laser_1", "laser_2"})) {
        createAlienBox("alien1");
        createAlienBox("alien2");
        plat1_ = dynamic_cast<MovePlatform*>(createObject("MovePlatform", "plat1"));
        for (int i = 0; i < 3; ++i)
            triangles_[i] =
                dynamic_cast<LaserTurner*>(createObject("LaserTurner", "triangle" + std::to_string(i + 1)));
        createObject("LaserLine", "laser_1", triangles_[0]);
        syncTurners();
        triangle4_ = dynamic_cast<LaserTurner*>(createObject("LaserTurner", "triangle4"));
        createObject("LaserLine", "laser_2", triangle4_);
        exitLabel_ = createSprite("exitLabel", "exitLabel", false);
        if (exitLabel_) {
            exitLabel_->setOpacity(127);
            exitLabel_->setVisible(triangle4_ && triangle4_->switchedOff);
        }
        createJoints();
        achievementDone_ = false;
        if (plat1_ && plat1_->joint) {
            const int cp = session().checkPoint;
            plat1_->joint->SetMotorSpeed(cp == 0 || cp == 2 ? -5.0f : 5.0f);
        }
    }

    void update(float dt) override {
        Level::update(dt);
        syncTurners();
        const bool exitOpen = triangle4_ && triangle4_->switchedOff;
        if (exitLabel_) exitLabel_->setVisible(exitOpen);
        if (!player || !player->node) return;
        const float x = player->node->getPosition().x;
        if (!achievementDone_ && x > 1360) {
            achievementDone_ = true;
            reportAchievement(64);
        }
        // Back from the exit side with its line off: a restart comes back here.
        if (session().checkPoint == 2 && exitOpen && x < 80) session().checkPoint = 3;
    }

    // Whatever switches one of the three off switches all three, for the longest time left.
    void syncTurners() {
        bool off = false;
        float t = 0.0f;
        bool first = true;
        for (LaserTurner* turner : triangles_) {
            if (!turner) continue;
            off = off || turner->switchedOff;
            t = first ? turner->offTimer : std::max(t, turner->offTimer);
            first = false;
        }
        for (LaserTurner* turner : triangles_) {
            if (!turner) continue;
            turner->switchedOff = off;
            turner->offTimer = t;
        }
        if (triangles_[0] && triangles_[0]->node) {
            for (int i = 1; i < 3; ++i)
                if (triangles_[i] && triangles_[i]->node)
                    triangles_[i]->node->setVisible(triangles_[0]->node->isVisible());
        }
    }

private:
    LaserTurner* triangles_[3] = {nullptr, nullptr, nullptr};
    LaserTurner* triangle4_ = nullptr;
    MovePlatform* plat1_ = nullptr;
    gx::GxSprite* exitLabel_ = nullptr;
    bool achievementDone_ = false;
};

}  // namespace

Level* makeLevel54(int n) {
    return new Level_54(n);
}

namespace {

// What level 54 does apart from its volume.
class Level54Rules final : public Volume4Rules {
public:
    float platformStartPause() const override { return 0.0f; }
    bool switchedLasersStayOff() const override { return true; }
    std::optional<bool> beyondCheckPoint(const Level& /*level*/, const std::string& /*entry*/, double x,
                                         double /*y*/) const override {
        return x == 0;
    }
    // The third check-point starts the ball at the first one's place too.
    bool placesBallAt(int index, int reached) const override {
        return index == reached || (index == 1 && reached == 3);
    }
    int checkPointsBeyondFile() const override { return 1; }
};

}  // namespace

const LevelRules& level54Rules() {
    static const Level54Rules rules;
    return rules;
}
