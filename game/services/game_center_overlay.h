// The game service's "standard views" on Linux: a dimmed full-window layer over the running
// scene listing the local player's achievements (with their percentage) or the leaderboard
// scores. Any touch, key or controller button closes it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/layer_color.h"

class GameKitHelper;

class GameCenterOverlay : public gx::GxLayerColor {
public:
    enum Kind { kAchievements, kLeaderboard };

    // Autoreleased overlay of `size` points with the helper's current data.
    static GameCenterOverlay* create(Kind kind, const GameKitHelper& helper, const gx::GxSize& size);
    // Shows the overlay above the running scene; `onClose` runs once when it closes. Nothing
    // when no scene runs or an overlay is already shown (onClose runs at once in the first case).
    static void present(Kind kind, const GameKitHelper& helper, std::function<void()> onClose);
    static bool isShown();
    // Closes the shown overlay, if any.
    static void closeShown();

    bool touchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
    void keyBackClicked() override;

    // The rows listed, for the record and for tests.
    const std::vector<std::string>& rows() const { return rows_; }

private:
    bool initWithKind(Kind kind, const GameKitHelper& helper, const gx::GxSize& size);
    void close();

    std::vector<std::string> rows_;
    std::function<void()> onClose_;
};
