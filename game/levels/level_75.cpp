// Level 75: the last boss, in its hall; the finale follows its defeat.
#include <algorithm>

#include "engine/scene/director.h"
#include "game/levels/level_helpers.h"
#include "game/levels/volume_5.h"

namespace {

constexpr float kHallHeight = 768.0f;
constexpr float kFloorCut = 66.0f;

class Level_75 : public Level {
public:
    // The boss's props: its trigger and key, the stairs, the stone, the finale's cage, princess
    // and wall guns. A hall without one of them is refused when it loads.
    explicit Level_75(int n)
        : Level(n, levelNeeds({"stone", "cage", "princessBall", "emitter_0", "emitter_1", "emitter_2",
                               "emitter_3", "emitter_4", "emitter_5"})) {
        boss = createBossBox(5);
        createJoints();
        placeView();
    }

    // The hall is drawn 1024 points wide and 768 high, its floor slab along the bottom: a 4:3
    // screen shows it whole. A shorter one shows its lower part and lets its floor go below the
    // edge by at most the 66 points a 16:9 screen does; one shorter still crops the hall from
    // the top, which keeps the ball's start on the screen with no void beside or below the hall.
    void placeView() override {
        const float H = viewSize().height;
        const float floorBelowEdge = std::max(H - kHallHeight, -kFloorCut);
        hallY_ = heldY_ = floorBelowEdge - frame.origin.y;
        setScale(1.0f);
        setPosition(gx::GxPoint(0.0f, hallY_));
    }

    // The cage comes down to a height measured from the hall as placed, not from the view.
    float placedViewY() const override { return hallY_; }

    // On a screen that crops the hall from the top, the view follows a ball that leaps above the
    // edge, and comes back down with it to where the hall was placed. A landing's shake is an
    // offset on the view so held, so that the two add up and the view settles where it holds.
    // The shake steps before the level, as an action on the layer would.
    void update(float dt) override {
        if (gx::GxDirector::sharedDirector()->isPaused()) return;
        if (shaking_) {
            shakeTime_ = shakeStarted_ ? shakeTime_ + dt : 0.0f;
            shakeStarted_ = true;
            shaking_ = shakeTime_ < kShakeSeconds;
        }
        Level::update(dt);
        if (state == kLevelPlaying) heldY_ = offsetHoldingBall(hallY_);
        float wobble = 0.0f;
        if (shaking_) {
            const float steps = shakeTime_ / kWobbleSeconds;
            const int step = static_cast<int>(steps);
            const float part = steps - static_cast<float>(step);
            if (step < kWobbleSteps) wobble = -shakeAmplitude_ * (step % 2 == 0 ? part : 1.0f - part);
        }
        setPosition(gx::GxPoint(wobble, heldY_ + wobble));
    }

    // As a level that shakes itself: five wobbles down and left by `amplitude` and back, 0.05 s
    // each way, then a settle of 0.05 s; a landing during a shake adds none.
    void shakeScreen(float amplitude) override {
        if (shaking_) return;
        shaking_ = true;
        shakeStarted_ = false;
        shakeTime_ = 0.0f;
        shakeAmplitude_ = amplitude;
    }

private:
    static constexpr float kWobbleSeconds = 0.05f;
    static constexpr int kWobbleSteps = 10;
    static constexpr float kShakeSeconds = (kWobbleSteps + 1) * kWobbleSeconds;

    float hallY_ = 0.0f;  // the layer's offset as the hall is placed
    float heldY_ = 0.0f;  // and as the view holds the ball
    bool shaking_ = false;
    bool shakeStarted_ = false;  // its first step taken (at no time, as an action's)
    float shakeTime_ = 0.0f;
    float shakeAmplitude_ = 0.0f;
};

}  // namespace

Level* makeLevel75(int n) {
    return new Level_75(n);
}

namespace {

// What level 75 does apart from its volume.
class Level75Rules final : public Volume5Rules {
public:
    bool hasOwnAtlas() const override { return true; }
};

}  // namespace

const LevelRules& level75Rules() {
    static const Level75Rules rules;
    return rules;
}
