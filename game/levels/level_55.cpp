// Level 55: a climb built from the level file alone.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"
#include "game/objects/player.h"

namespace {

class Level_55 : public Level {
public:
    explicit Level_55(int n) : Level(n) {
        createJoints();
        achievementDone_ = false;
        // Achievement 65: beyond and above this place.
        corner_ = namedPlace(*this, "ach65");
    }

    void update(float dt) override {
        Level::update(dt);
        const gx::GxPoint c = corner_;
        reportOnceWhenBallAt(*this, achievementDone_, 65,
                             [c](gx::GxPoint p) { return p.x > c.x && p.y > c.y; });
    }

    // No jumping in three windows of the climb below its top.
    bool blocksJumpAt(const gx::GxPoint& ball) const override {
        const float x = ball.x;
        return ball.y < designHeight() + 3200 &&
               ((x > -1600 && x < -1312) || (x > -512 && x < -224) || (x > 0 && x < 448));
    }

private:
    bool achievementDone_ = false;
    gx::GxPoint corner_;
};

}  // namespace

Level* makeLevel55(int n) {
    return new Level_55(n);
}

namespace {

// What level 55 does apart from its volume.
class Level55Rules final : public Volume4Rules {
public:
    float platformStartPause() const override { return 0.0f; }
    bool medalBarFinishesMoves() const override { return true; }
    std::optional<bool> beyondCheckPoint(const Level& level, const std::string& /*entry*/, double x,
                                         double y) const override {
        const double H = level.designHeight();
        return x > 896 || y > H + 3555.2;
    }

protected:
    bool cameraCentred() const override { return true; }
};

}  // namespace

const LevelRules& level55Rules() {
    static const Level55Rules rules;
    return rules;
}
