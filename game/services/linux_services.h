// The Linux implementations of the game's service interfaces, and the one call that installs
// them into Game at launch. Each bridge forwards to its helper in this folder; the helpers
// read their settings from "services.conf" in the data directory.
#pragma once

#include <memory>
#include <string>

#include "game/core/analytics.h"
#include "game/core/cloud_bridge.h"
#include "game/core/controller_bridge.h"
#include "game/core/game_kit_bridge.h"
#include "game/services/cloud_helper.h"
#include "game/services/game_kit_helper.h"
#include "game/services/service_settings.h"

class Game;

namespace gx {
class GxGameController;
}  // namespace gx

class LinuxGameKitBridge : public GameKitBridge {
public:
    LinuxGameKitBridge(const ServiceSettings& settings, const std::string& dataDirectory);

    void authenticateLocalPlayer() override;
    bool isLocalPlayerAuthenticated() override;
    void submitScore(int64_t score, const std::string& category) override;
    GKAchievementCpp getAchievementByID(const std::string& identifier) override;
    // Reported twice: under the identifier and under "grp." followed by it.
    void reportAchievement(const std::string& identifier, float percent, bool showBanner) override;
    void showLeaderboard() override;
    void showAchievements() override;

    GameKitHelper& helper() { return helper_; }

private:
    GameKitHelper helper_;
};

class LinuxCloudBridge : public CloudBridge {
public:
    LinuxCloudBridge(const ServiceSettings& settings, const std::string& dataDirectory);
    ~LinuxCloudBridge() override;

    void setupCloud() override;
    void syncCloud() override;
    // Between the store and Game's progress fields.
    void saveToCloud() override;
    void loadFromCloud() override;
    void removeCloud() override;
    bool isCloudEnabled() override;

    void openZTQTwetter() override;
    void openZTQFacebook() override;
    void openMerchStore() override;
    void openSupport() override;
    void openRateApp() override;
    void openPolicy() override;
    void openMoreGames() override;

    void sendPlayerDieEvent(int mode, int level, int checkPoint) override;
    void sendLevelStartEvent(int mode, int level) override;
    void sendLevelFinishEvent(int result) override;

    CloudHelper& helper() { return *helper_; }

    // Game's progress as store values, and back (values are already clamped by the store).
    static CloudStore::Values progressOf(const Game& game);
    static void applyProgress(const CloudStore::Values& values, Game* game);

private:
    CloudHelper* helper_;
};

// Session and screen views go to the analytics log; no key or tracker has a value here.
class LinuxAnalytics : public Analytics {
public:
    LinuxAnalytics(const ServiceSettings& settings, const std::string& dataDirectory);

    void startSession(int logLevel, bool crashReporting, int continueSeconds, const std::string& version,
                      const std::string& apiKey) override;
    void sendScreenView(const std::string& trackingId, const std::string& screenName) override;

private:
    ServiceSettings settings_;
    AnalyticsLog log_;
};

// The first SDL game controller and the keyboard, with their presses sent to Game's focus
// navigation and the pause button pausing or resuming a running level. While the game
// service's overlay is shown, a press closes it and does nothing else.
class LinuxControllerBridge : public ControllerBridge {
public:
    LinuxControllerBridge();
    ~LinuxControllerBridge() override;

    void lookForControllers() override;
    bool isController() override;
    bool isLeftPressed() override;
    bool isRightPressed() override;
    bool isJumpPressed() override;
    void disableIdleTimer() override;

    gx::GxGameController& helper() { return *helper_; }

    // The pause button: in a level, resume when paused, else pause; elsewhere nothing.
    static void togglePauseResumeState();

private:
    gx::GxGameController* helper_;
};

// Installs every Linux service into the game, with the settings of the data directory.
void installLinuxServices(Game* game);
// The same with given settings and data directory (ending with '/').
void installLinuxServices(Game* game, const ServiceSettings& settings, const std::string& dataDirectory);
