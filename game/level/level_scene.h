// The level runtime inside the game: level classes by number, the scene of a level (backdrop,
// level, in-game menu) that Game asks for, and the host that joins a level to Game (its fields
// are the level's session; achievements, medals, the next level and retries go to Game).
#pragma once

#include <functional>
#include <vector>

#include "game/core/level_interface.h"
#include "game/level/level_host.h"

class Game;
class Level;

// How a level class is made; one registration per level number.
using LevelClassMaker = std::function<Level*(int level)>;
// An empty maker removes the number's registration.
void registerLevelClass(int level, LevelClassMaker maker);
// Null when no class is registered for the number.
Level* makeLevelClass(int level);
// The numbers that have a class, in order.
std::vector<int> registeredLevelClasses();

// LevelInterface for one level: what Game reads of it and does to it.
class LevelLink : public LevelInterface {
public:
    explicit LevelLink(Level& level) : level_(level) {}

    gx::GxNode* levelNode() override;
    int levelNumber() const override;
    int levelVolume() const override;
    bool isBossLevel() const override;
    int maxScore() const override;
    void setMusicPreloaded(bool preloaded) override;
    CarriedBall carriedBall() const override;
    void carryBallMotion(const CarriedBall& ball) override;
    void carryBallHealth(float health) override;
    void stepWorld(float dt) override;
    void showPauseMenu(bool show) override;
    bool isPauseMenuVisible() const override;
    bool isBallAppearing() const override;
    void showBanner(const char* key) override;
    void showAchievementPopup(int achievement) override;
    void setTouchControlsHidden(bool hidden) override;
    void updateHealthBar(bool animated) override;
    void relayoutOverlay() override;

private:
    Level& level_;
};

class GameLevelHost : public LevelHost {
public:
    explicit GameLevelHost(Game& game);

    bool controllerConnected() override;
    ControlState controllerState() override;
    void reportAchievement(int id) override;
    void playEffect(const std::string& name) override;
    unsigned playSound(const std::string& name, bool loop) override;
    void stopSound(unsigned id) override;
    void awardMedals(Level& level) override;
    void goToNextLevel(Level& level) override;
    void retryLevel(Level& level) override;
    void logLevelFinish(int result) override;
    void logPlayerDie() override;
    void playLevelMusic() override;
    void enteredLevel() override;
    void ballAppeared(Level& level) override;
    void loadAtlas(const std::string& name) override;

private:
    Game& game_;
};

// Installs the level scene builder and the game's level host.
void installLevelRuntime(Game& game);
