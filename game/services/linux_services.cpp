/*
 * Connects Game to the Linux service helpers. Each bridge owns its helper, gives it hooks in its
 * constructor that call back into Game::sharedGame(), and forwards the interface calls to it. The
 * cloud bridge also converts Game's progress fields to and from store values, and analytics takes
 * its key and tracker from the settings. The controller bridge routes each press first to the
 * game-service overlay, then to the video screen, then to Game. installLinuxServices builds all
 * five services and hands them to Game.
 */
#include "game/services/linux_services.h"

#include <cstdio>

#include "engine/base/files/file_utils_linux.h"
#include "engine/base/scheduler.h"
#include "engine/platform/game_controller.h"
#include "engine/scene/director.h"
#include "game/core/game.h"
#include "game/services/game_center_overlay.h"
#include "game/services/linux_video_player.h"

LinuxGameKitBridge::LinuxGameKitBridge(const ServiceSettings& settings, const std::string& dataDirectory)
    : helper_(settings, dataDirectory) {
    GameKitHelper::GameHooks hooks;
    // Signing in or out during a level pauses it; on any other screen nothing happens.
    hooks.onAuthenticationChanged = [] {
        Game* game = Game::sharedGame();
        if (game->currentScreen == kScreenLevel) game->pauseGame();
    };
    hooks.onAchievementsLoaded = [] { Game::sharedGame()->updateBalls(); };
    helper_.setGameHooks(std::move(hooks));
}

void LinuxGameKitBridge::authenticateLocalPlayer() {
    helper_.authenticateLocalPlayer();
}

bool LinuxGameKitBridge::isLocalPlayerAuthenticated() {
    return helper_.isLocalPlayerAuthenticated();
}

void LinuxGameKitBridge::submitScore(int64_t score, const std::string& category) {
    helper_.submitScore(score, category);
}

// GameKitAchievement and GKAchievementCpp are separate types, so each of the four fields is copied
// across.
GKAchievementCpp LinuxGameKitBridge::getAchievementByID(const std::string& identifier) {
    GameKitAchievement a = helper_.getAchievementByID(identifier);
    GKAchievementCpp record;
    record.isCompleted = a.isCompleted;
    record.identifier = a.identifier;
    record.percentComplete = a.percentComplete;
    record.showsCompletionBanner = a.showsCompletionBanner;
    return record;
}

void LinuxGameKitBridge::reportAchievement(const std::string& identifier, float percent, bool showBanner) {
    std::printf("Reporting %s = %f %% \n", identifier.c_str(), static_cast<double>(percent));
    // The flush puts the line out at once even when stdout is a file or pipe and so fully
    // buffered.
    std::fflush(stdout);
    helper_.reportAchievement(identifier, percent, showBanner);
    // Each of the two reports goes through the helper on its own, so one can be delivered while
    // the other waits in the cache.
    helper_.reportAchievement("grp." + identifier, percent, showBanner);
}

void LinuxGameKitBridge::showLeaderboard() {
    helper_.showLeaderboard();
}

void LinuxGameKitBridge::showAchievements() {
    helper_.showAchievements();
}

LinuxCloudBridge::LinuxCloudBridge(const ServiceSettings& settings, const std::string& dataDirectory)
    : helper_(new CloudHelper(settings, dataDirectory)) {
    CloudHelper::GameHooks hooks;
    hooks.isCloudSyncOn = [] { return Game::sharedGame()->isCloudSyncOn(); };
    hooks.syncWithCloud = [] { Game::sharedGame()->syncWithCloud(); };
    hooks.showInitialSyncAlert = [] { Game::sharedGame()->showAlert(kAlertCloudProgressOffer, 0); };
    helper_->setGameHooks(std::move(hooks));
}

LinuxCloudBridge::~LinuxCloudBridge() {
    // removeCloud runs while the helper still exists, before release gives it up.
    helper_->removeCloud();
    helper_->release();
}

void LinuxCloudBridge::setupCloud() {
    helper_->setupCloud();
}
void LinuxCloudBridge::syncCloud() {
    helper_->syncCloud();
}
void LinuxCloudBridge::removeCloud() {
    helper_->removeCloud();
}
bool LinuxCloudBridge::isCloudEnabled() {
    return helper_->isCloudEnabled();
}

// Key layout: keys[0] is the current level, keys[1..kLevelCount] the medals, and the next
// kLevelCount keys the time medals. For example, with kLevelCount 10, level index 3's time medal
// is keys[14]. The two totals use literal key names.
CloudStore::Values LinuxCloudBridge::progressOf(const Game& game) {
    CloudStore::Values values;
    const auto& keys = CloudStore::keys();
    values[keys[0]] = game.currentLevel;
    for (int i = 0; i < kLevelCount; ++i) {
        values[keys[1 + i]] = game.levelMedals[i];
        values[keys[1 + kLevelCount + i]] = game.levelTimeMedals[i];
    }
    values["totalStars"] = game.totalStars;
    values["totalEnemies"] = game.totalEnemies;
    return values;
}

void LinuxCloudBridge::applyProgress(const CloudStore::Values& values, Game* game) {
    const auto& keys = CloudStore::keys();
    // Only values within their key's range (so within int) are taken.
    auto take = [&](const std::string& key, int* field) {
        auto it = values.find(key);
        if (it != values.end() && CloudStore::inRange(key, it->second)) *field = static_cast<int>(it->second);
    };
    take(keys[0], &game->currentLevel);
    for (int i = 0; i < kLevelCount; ++i) {
        take(keys[1 + i], &game->levelMedals[i]);
        take(keys[1 + kLevelCount + i], &game->levelTimeMedals[i]);
    }
    take("totalStars", &game->totalStars);
    take("totalEnemies", &game->totalEnemies);
}

void LinuxCloudBridge::saveToCloud() {
    helper_->saveToCloud(progressOf(*Game::sharedGame()));
}

void LinuxCloudBridge::loadFromCloud() {
    Game* game = Game::sharedGame();
    CloudStore::Values local = progressOf(*game);
    // The helper gets the local values by pointer and may change them. Everything left in the map
    // is written back, so keys it leaves alone just restore the same local values.
    helper_->loadFromCloud(&local);
    applyProgress(local, game);
}

void LinuxCloudBridge::openZTQTwetter() {
    helper_->openZTQTwetter();
}
void LinuxCloudBridge::openZTQFacebook() {
    helper_->openZTQFacebook();
}
void LinuxCloudBridge::openMerchStore() {
    helper_->openMerchStore();
}
void LinuxCloudBridge::openSupport() {
    helper_->openSupport();
}
void LinuxCloudBridge::openRateApp() {
    helper_->openRateApp();
}
void LinuxCloudBridge::openPolicy() {
    helper_->openPolicy();
}
void LinuxCloudBridge::openMoreGames() {
    helper_->openMoreGames();
}

void LinuxCloudBridge::sendPlayerDieEvent(int mode, int level, int checkPoint) {
    helper_->sendPlayerDieEvent(mode, level, checkPoint);
}
void LinuxCloudBridge::sendLevelStartEvent(int mode, int level) {
    helper_->sendLevelStartEvent(mode, level);
}
void LinuxCloudBridge::sendLevelFinishEvent(int result) {
    helper_->sendLevelFinishEvent(result);
}

LinuxAnalytics::LinuxAnalytics(const ServiceSettings& settings, const std::string& dataDirectory)
    : settings_(settings), log_(dataDirectory + "analytics.log") {}

// The key and the tracker come from the settings; the arguments the game passes are the
// built-in values of other builds and are not used.
void LinuxAnalytics::startSession(int, bool, int, const std::string& version, const std::string&) {
    log_.startSession(version, settings_.analyticsApiKey);
}

// The tracking id passed in is ignored; the settings' webAnalyticsId is used instead.
void LinuxAnalytics::sendScreenView(const std::string&, const std::string& screenName) {
    log_.logScreenView(settings_.webAnalyticsId, screenName);
}

LinuxControllerBridge::LinuxControllerBridge() : helper_(new gx::GxGameController()) {
    gx::GxGameController::Hooks hooks;
    // The overlay comes first and consumes the press, so neither the video screen nor Game sees it
    // while the overlay is shown.
    hooks.onButton = [](int code) {
        if (GameCenterOverlay::isShown()) {
            GameCenterOverlay::handleButton(code);
            return;
        }
        Game* game = Game::sharedGame();
        // With nothing focused the game ignores presses on the video screen; there a press
        // counts as a tap on the video, so a keyboard alone can skip an introduction.
        if (game->currentScreen == kScreenVideo && game->focusTag == 0) {
            if (auto* player = dynamic_cast<LinuxVideoPlayer*>(game->videoPlayer()))
                player->movieWindowTouched();
            return;
        }
        game->onControllerButton(code, true);
    };
    hooks.onControllersChanged = [] { Game::sharedGame()->onControllersChanged(); };
    // Whether a key was used is left entirely to the overlay's answer.
    hooks.onKey = [](gx::GxGameController::ViewKey key) { return GameCenterOverlay::handleKey(key); };
    hooks.onPauseButton = [] {
        // Closing the overlay takes priority over pausing.
        if (GameCenterOverlay::isShown()) {
            GameCenterOverlay::closeShown();
            return;
        }
        // A dialog holds the level paused until it is answered.
        if (Game::sharedGame()->isAlertShown()) return;
        togglePauseResumeState();
    };
    // On the desktop Escape is the keyboard's back: it pauses and resumes a level like the
    // pause button, and elsewhere, or in a dialog over a level, does what the screen's back
    // button or the alert's "no" does.
    hooks.onBack = [pause = hooks.onPauseButton] {
        Game* game = Game::sharedGame();
        if (GameCenterOverlay::isShown() ||
            (!game->isAlertShown() && (game->currentScreen == kScreenLevel || game->isLevelArriving())))
            pause();
        else
            game->goBack();
    };
    helper_->setHooks(std::move(hooks));
}

LinuxControllerBridge::~LinuxControllerBridge() {
    // Hooks are cleared and the helper's scheduled callbacks removed first, so nothing reaches
    // Game or the helper after release.
    helper_->setHooks({});
    gx::GxDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(helper_);
    helper_->release();
}

void LinuxControllerBridge::togglePauseResumeState() {
    Game* game = Game::sharedGame();
    // A level that is still arriving counts too, so a pause can be asked for before the level is
    // fully in.
    if (game->currentScreen != kScreenLevel && !game->isLevelArriving()) return;
    // The wanted pause state decides the toggle rather than whether the game is already paused, so
    // two quick presses during arrival cancel out.
    if (game->isPauseWanted()) {
        game->resumeGame();
    } else {
        game->pauseGame();
    }
}

void LinuxControllerBridge::lookForControllers() {
    helper_->lookForControllers();
}
bool LinuxControllerBridge::isController() {
    return helper_->isController();
}
bool LinuxControllerBridge::isLeftPressed() {
    return helper_->isLeftPressed();
}
bool LinuxControllerBridge::isRightPressed() {
    return helper_->isRightPressed();
}
bool LinuxControllerBridge::isJumpPressed() {
    return helper_->isJumpPressed();
}
void LinuxControllerBridge::disableIdleTimer() {
    helper_->disableIdleTimer();
}

void installLinuxServices(Game* game, const ServiceSettings& settings, const std::string& dataDirectory) {
    game->setGameKitBridge(std::make_unique<LinuxGameKitBridge>(settings, dataDirectory));
    game->setCloudBridge(std::make_unique<LinuxCloudBridge>(settings, dataDirectory));
    game->setAnalytics(std::make_unique<LinuxAnalytics>(settings, dataDirectory));
    game->setControllerBridge(std::make_unique<LinuxControllerBridge>());
    game->setVideoPlayer(std::make_unique<LinuxVideoPlayer>());
}

void installLinuxServices(Game* game) {
    // The default form loads the settings from the data directory that the platform file utilities
    // report.
    installLinuxServices(game, ServiceSettings::loadDefault(), gx::GxFileUtilsLinux::dataDirectory());
}
