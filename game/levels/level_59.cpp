// Level 59: the last way to the boss, past four laser lines; the boss sign lights when the
// turner's line is off.
#include "engine/scene/render/sprite.h"
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"
#include "game/objects/laser_turner.h"
#include "game/objects/player.h"

namespace {

class Level_59 : public Level {
public:
    // The four names match the four lines built below: three plain ones, then laser_4 tied to the
    // turner.
    explicit Level_59(int n) : Level(n, laserLineNeeds({"laser_1", "laser_2", "laser_3", "laser_4"})) {
        // i runs 1 to 3, giving "laser_1", "laser_2" and "laser_3".
        for (int i = 1; i <= 3; ++i) createObject("LaserLine", "laser_" + std::to_string(i));
        // dynamic_cast gives nullptr if the object is not a LaserTurner, which is why update
        // checks triangle1_ before reading switchedOff.
        triangle1_ = dynamic_cast<LaserTurner*>(createObject("LaserTurner", "triangle1"));
        createObject("LaserLine", "laser_4", triangle1_);
        createJoints();
        bossLabel_ = createSprite("bossLabel", "bossLabel", false);
        // The sign starts half-faded and hidden; update sets its visibility again on every frame.
        if (bossLabel_) {
            bossLabel_->setOpacity(127);
            bossLabel_->setVisible(false);
        }
        achievementDone_ = false;
    }

    void update(float dt) override {
        Level::update(dt);
        // Runs every frame, so the sign hides again as soon as the turner's line is back on, and
        // stays hidden when there is no turner.
        if (bossLabel_) bossLabel_->setVisible(triangle1_ && triangle1_->switchedOff);
        // Achievement 66 is tied to the ball being right of x = 0, and achievementDone_ is passed
        // in so that state lasts across frames.
        reportOnceWhenBallAt(*this, achievementDone_, 66, [](gx::GxPoint p) { return p.x > 0; });
    }

private:
    LaserTurner* triangle1_ = nullptr;
    gx::GxSprite* bossLabel_ = nullptr;
    bool achievementDone_ = false;
};

}  // namespace

Level* makeLevel59(int n) {
    return new Level_59(n);
}

namespace {

// What level 59 does apart from its volume.
class Level59Rules final : public Volume4Rules {
public:
    float platformStartPause() const override { return 0.0f; }
    bool pitFallTurnsGravity() const override { return true; }
    std::optional<bool> beyondCheckPoint(const Level& level, const std::string& /*entry*/, double /*x*/,
                                         double y) const override {
        const double H = level.designHeight();
        // Only height matters here: with H = 768, y = 3300 is past the check-point (3300 > 3248)
        // but y = 3200 is not.
        return y > H + 2480;
    }

protected:
    bool cameraCentred() const override { return true; }
};

}  // namespace

const LevelRules& level59Rules() {
    static const Level59Rules rules;
    return rules;
}
