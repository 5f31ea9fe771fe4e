// The game's side of the achievements and scores service: report an achievement's completion,
// read back what the service knows, submit the time-attack score and show its standard views.
// The defaults here do nothing (no signed-in player), so the game runs without the service;
// game/services installs the working implementation through Game::setGameKitBridge.
#pragma once

#include <cstdint>
#include <string>

// One achievement as the service knows it.
struct GKAchievementCpp {
    bool isCompleted = false;
    std::string identifier;
    double percentComplete = 0.0;  // 0 to 100
    bool showsCompletionBanner = false;
};

class GameKitBridge {
public:
    virtual ~GameKitBridge() = default;

    virtual void authenticateLocalPlayer() {}
    virtual bool isLocalPlayerAuthenticated() { return false; }
    virtual void submitScore(int64_t score, const std::string& category) {
        (void)score;
        (void)category;
    }
    // An all-zero record when the service knows nothing of the identifier.
    virtual GKAchievementCpp getAchievementByID(const std::string& identifier) {
        (void)identifier;
        return {};
    }
    virtual void reportAchievement(const std::string& identifier, float percent, bool showBanner) {
        (void)identifier;
        (void)percent;
        (void)showBanner;
    }
    virtual void showLeaderboard() {}
    virtual void showAchievements() {}
};
