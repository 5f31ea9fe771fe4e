// The layer drawn over a running level: the ball's hearts (and the boss's), the medal bar and
// icon, the level title, the touch controls (left, right, jump) whose held state the level reads
// every frame, the pause button and the pause panel (exit, restart, sound, resume), and the
// pop-up delay the level waits for before it leaves.
#pragma once

#include <string>

#include "engine/scene/layer.h"
#include "game/level/level.h"

namespace gx {
class GxMenu;
class GxMenuItemSprite;
class GxMenuItemToggle;
class GxProgressTimer;
class GxSprite;
class GxLabelTTF;
}  // namespace gx

class InGameMenu : public gx::GxLayer, public LevelOverlay {
public:
    // Its tag in the level scene.
    static constexpr int kTag = 10;

    explicit InGameMenu(Level* level);

    void update(float dt) override;
    void visit() override;

    void onPause(gx::GxObject* sender = nullptr);
    void onResume(gx::GxObject* sender = nullptr);
    void onRestart(gx::GxObject* sender = nullptr);
    void onSound(gx::GxObject* sender = nullptr);
    void onExit(gx::GxObject* sender = nullptr);

    // LevelOverlay.
    void updateHealthBar(bool animated) override;
    void updateMedalBar(bool animated, float delay) override;
    float popupDelay() const override { return popupDelay_; }
    void clearPopupDelay() override { popupDelay_ = 0.0f; }
    ControlState touchControls() const override;
    bool touchControlsEnabled() const override;
    void setTouchControlsHidden(bool hidden) override;
    void showPauseMenu(bool paused) override;
    bool isPauseMenuVisible() const override;
    // A banner of the localised text slides in from the right edge, stays 2 s and slides out;
    // all but the new-ball banner hold the level's exit for 3 s.
    void showBanner(const char* key) override;
    // The achievement's pop-up (1-80) slides in from the left once the pop-ups and banners
    // before it have played out; each one holds the level's exit 3 s longer.
    void showAchievementPopup(int achievement) override;

    // The level's entry as `elapsed` seconds of it have played: the title shown at the start
    // fades out 3 s in and the pause button fades in where it stood. A HUD built again for a new
    // window size goes on from where the one before it was.
    void playEntry(float elapsed);
    float entryElapsed() const { return entryElapsed_; }
    // The title shown at the start, until it has faded out; null after.
    gx::GxNode* entryTitle() const;

    int currentMedal() const;
    float timeRatio() const;
    void updateMedalIcon();
    // The share of the level's points earned, 0 to 100; 0 when the level has no points.
    float scorePercentage() const;

    gx::GxLayer* hudLayer = nullptr;
    gx::GxLayer* pauseLayer = nullptr;
    gx::GxMenuItemSprite* resetButton = nullptr;
    gx::GxMenuItemSprite* exitButton = nullptr;
    gx::GxMenuItemSprite* pauseButton = nullptr;
    gx::GxMenuItemSprite* resumeButton = nullptr;
    gx::GxMenuItemToggle* soundToggle = nullptr;
    gx::GxMenuItemSprite* jumpButton = nullptr;
    gx::GxMenuItemSprite* leftButton = nullptr;
    gx::GxMenuItemSprite* rightButton = nullptr;
    Level* level = nullptr;
    gx::GxMenu* pauseMenu = nullptr;
    gx::GxMenu* pauseButtonMenu = nullptr;
    gx::GxMenu* moveMenu = nullptr;
    gx::GxMenu* jumpMenu = nullptr;
    gx::GxProgressTimer* medalBar = nullptr;
    gx::GxSprite* dimOverlay = nullptr;
    gx::GxLabelTTF* levelLabel = nullptr;
    bool exiting = false;

private:
    // Draws each control only while it can act (see the definition).
    void showLiveControls();
    void removeNode(gx::GxNode* node, bool animated);
    void playAchievementSound();
    const char* labelFont() const;
    gx::GxSprite* medalIcon(int medal) const;
    float popupDelay_ = 0.0f;
    float entryElapsed_ = 0.0f;
    // A game controller or the keyboard drives the level.
    bool touchControlsHidden_ = false;
    // What showLiveControls last made of the touch controls and the pause button (-1 nothing yet).
    int controlsShown_ = -1;
    int pauseShown_ = -1;
};
