// Level 62: a cave falling away to the right: roll boxes above, boom boxes below.
#include <algorithm>

#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"

namespace {

class Level_62 : public Level {
public:
    explicit Level_62(int n) : Level(n) {
        createRollBox("roll1");
        createRollBox("roll2");
        createBoomBox("boom1");
        createBoomBox("boom2");
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel62(int n) {
    return new Level_62(n);
}

namespace {

// What level 62 does apart from its volume.
class Level62Rules final : public Volume5Rules {
public:
    std::optional<bool> beyondCheckPoint(const Level& level, const std::string& /*entry*/, double /*x*/,
                                         double y) const override {
        const double H = level.designHeight();
        return y > H + 1680;
    }
    void aimCamera(Level& level, CameraAim& aim) const override {
        // The volume's aim is taken first, then its fraction is replaced.
        Volume5Rules::aimCamera(level, aim);
        // The fraction is the ball's place across the frame, held within 0.3 to 0.7; with origin 0
        // and width 1000, a ball at x = 900 gives 0.9, clamped to 0.7.
        aim.fraction = std::clamp((aim.ball.x - level.frame.origin.x) / level.frame.size.width, 0.3f, 0.7f);
        // Applied last, so it acts on the aim after the fraction is set.
        keepBallBelowTop(aim);
    }
    void hazardKilled(Level& level) const override {
        // Achievement 73 needs a ball left of -1120 when a hazard dies; with no player or node
        // nothing is reported.
        if (level.player && level.player->node && level.player->node->getPosition().x < -1120)
            level.reportAchievement(73);
    }
};

}  // namespace

const LevelRules& level62Rules() {
    static const Level62Rules rules;
    return rules;
}
