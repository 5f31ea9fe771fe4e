// What the game core needs of the level on display. The core sits below the level runtime,
// so it reaches the current level, its ball and its in-game menu only through this
// interface, which the level class implements; Game::level points at it.
#pragma once

namespace gx {
class GxNode;
}

// The ball's state noted from a won level, carried into the next one.
struct CarriedBall {
    float screenHeight = 0;  // the ball's on-screen height in points (node y + level layer y)
    float angle = 0;         // radians
    float velocityX = 0;     // metres per second
    float velocityY = 0;
    float angularVelocity = 0;  // radians per second
    float health = 0;
};

class LevelInterface {
public:
    // A level going away stops being the game's level, wherever it was freed from.
    virtual ~LevelInterface();

    // The level's layer (the node added to the level scene).
    virtual gx::GxNode* levelNode() = 0;
    virtual int levelNumber() const = 0;
    virtual int levelVolume() const = 0;
    virtual bool isBossLevel() const = 0;
    // Points available in the level: the medal ratio's denominator.
    virtual int maxScore() const = 0;
    // The level's enter hook starts the music only when this is set.
    virtual void setMusicPreloaded(bool preloaded) = 0;

    // Carrying the ball into the next level.
    virtual CarriedBall carriedBall() const = 0;
    // Puts the new ball one metre inside the left edge at the noted screen height (never below
    // its own start height) with the noted angle and, unless its body is static, motion.
    virtual void carryBallMotion(const CarriedBall& ball) = 0;
    // The ball's health and the level's start health.
    virtual void carryBallHealth(float health) = 0;
    virtual void stepWorld(float dt) = 0;

    // The level's in-game menu.
    virtual void showPauseMenu(bool show) = 0;
    virtual bool isPauseMenuVisible() const = 0;
    // The ball is still coming out of the start teleport (it shows once it is out).
    virtual bool isBallAppearing() const { return false; }
    // Banner by localisation key ("MEDAL_IMPROVED", "TIME_IMPROVED", "NEW_BALL_LABEL").
    virtual void showBanner(const char* key) = 0;
    virtual void showAchievementPopup(int achievement) = 0;
    virtual void setTouchControlsHidden(bool hidden) = 0;
    virtual void updateHealthBar(bool animated) = 0;
    // Builds the backdrop and the HUD again for the director's current size; the level plays on.
    virtual void relayoutOverlay() {}
};
