// The game service's "standard views" on Linux, over the running scene. The achievements view
// is a panel of the game's own look listing the 80 achievements in order, each with its
// picture, its localised name and the local player's progress; it scrolls by dragging or with
// the arrow and page keys, and closes on a tap, Escape, Enter, Space or a controller press.
// The leaderboard view is a dimmed layer of the best scores that any touch or key closes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/game_controller.h"
#include "engine/scene/layer_color.h"

class GameKitHelper;

class GameCenterOverlay : public gx::GxLayerColor {
public:
    enum Kind { kAchievements, kLeaderboard };

    // Autoreleased overlay of `size` points with the helper's current data.
    static GameCenterOverlay* create(Kind kind, const GameKitHelper& helper, const gx::GxSize& size);
    // Shows the overlay above the running scene; `onClose` runs once when it closes (not when
    // it goes with its scene, when whoever asked for it may be gone too). Nothing when no scene
    // runs, the running scene is being left (a transition runs or a next scene is set) or an
    // overlay is already shown; onClose runs at once in the first two cases.
    static void present(Kind kind, const GameKitHelper& helper, std::function<void()> onClose);
    static bool isShown();
    // Closes the shown overlay, if any.
    static void closeShown();

    ~GameCenterOverlay() override;

    // The overlay left the screen (with its scene, or closed): the key and controller routes
    // no longer reach it.
    void onExit() override;
    bool touchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
    void keyBackClicked() override;

    void touchMoved(gx::GxTouch* touch, gx::GxEvent* event) override;

    // Scrolls the achievements list by whole rows (negative: up) or to a point offset.
    void scrollRows(int rows);
    void scrollTo(float offset);
    float scrollOffset() const { return offset_; }
    float maxScrollOffset() const { return maxOffset_; }
    // A key of the keyboard while the view is shown; true when it did something (it closes
    // on Escape, Enter and Space, scrolls on the arrows and page keys).
    static bool handleKey(gx::GxGameController::ViewKey key);
    // A controller's navigation code while shown: up and down scroll, any other closes.
    static void handleButton(int code);

    // The rows listed, for the record and for tests: the leaderboard's lines, or for each
    // achievement its localised name and percentage.
    const std::vector<std::string>& rows() const { return rows_; }
    // The achievement rows' nodes, in order (achievement 1 first).
    const std::vector<gx::GxNode*>& rowNodes() const { return rowNodes_; }
    // The list's visible area in the view's points.
    gx::GxRect listArea() const { return listArea_; }

private:
    bool initWithKind(Kind kind, const GameKitHelper& helper, const gx::GxSize& size);
    void buildAchievements(const GameKitHelper& helper, const gx::GxSize& size);
    void buildLeaderboard(const GameKitHelper& helper, const gx::GxSize& size);
    void layOutRows();
    void close();

    Kind kind_ = kAchievements;
    std::vector<std::string> rows_;
    std::vector<gx::GxNode*> rowNodes_;
    gx::GxRect listArea_;
    float rowHeight_ = 0;
    float offset_ = 0;
    float maxOffset_ = 0;
    float dragged_ = 0;
    std::function<void()> onClose_;
};
