// Level 57: a level of the file alone; on screens wider than 16:9 its playfield is trimmed.
#include "game/levels/level_helpers.h"
#include "game/levels/volume_4.h"

namespace {

class Level_57 : public Level {
public:
    explicit Level_57(int n) : Level(n) {
        if (designWidth() / designHeight() > kWideScreen) {
            frame.origin.y += 100;
            frame.size.width += 50;
            frame.size.height -= 200;
        }
        createJoints();
    }

    void update(float dt) override { Level::update(dt); }
};

}  // namespace

Level* makeLevel57(int n) {
    return new Level_57(n);
}

namespace {

// What level 57 does apart from its volume.
class Level57Rules final : public Volume4Rules {
public:
    float platformStartPause() const override { return 0.0f; }
    bool pitFallTurnsGravity() const override { return true; }
    std::optional<bool> beyondCheckPoint(const Level& level, const std::string& /*entry*/, double /*x*/,
                                         double y) const override {
        const double H = level.designHeight();
        return y < H + 2048 || y > H + 2496;
    }

protected:
    bool cameraCentred() const override { return true; }
};

}  // namespace

const LevelRules& level57Rules() {
    static const Level57Rules rules;
    return rules;
}
