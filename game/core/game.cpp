#include "game/core/game.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/base/files/user_default.h"
#include "engine/base/log.h"
#include "engine/base/scheduler.h"
#include "engine/platform/application.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/platform/audio/audio_manager.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_fade.h"
#include "engine/scene/transition_flip.h"
#include "engine/scene/transition_scene.h"
#include "game/core/alert_interface.h"
#include "game/core/analytics.h"
#include "game/core/cloud_bridge.h"
#include "game/core/controller_bridge.h"
#include "game/core/game_kit_bridge.h"
#include "game/core/level_select_interface.h"
#include "game/core/localization.h"
#include "game/core/stored_numbers.h"
#include "game/core/video_player.h"

using gx::GxLog;

namespace {

Game* s_sharedGame = nullptr;

gx::GxUserDefault* store() {
    return gx::GxUserDefault::sharedUserDefault();
}

std::string format(const char* fmt, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

std::string levelKey(const char* fmt, int level) {
    return format(fmt, level);
}

int clampTo(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

int currentApplicationLanguage() {
    gx::GxApplication* app = gx::GxApplication::sharedApplication();
    return app ? clampTo(app->getCurrentLanguage(), 0, kLanguageCount - 1) : 0;
}

}  // namespace

Game* Game::sharedGame() {
    if (!s_sharedGame) {
        s_sharedGame = new Game();
        s_sharedGame->init();
    }
    return s_sharedGame;
}

LevelInterface::~LevelInterface() {
    if (s_sharedGame && s_sharedGame->level == this) s_sharedGame->level = nullptr;
}

void Game::purgeSharedGame() {
    if (!s_sharedGame) return;
    Game* game = s_sharedGame;
    s_sharedGame = nullptr;
    game->release();
}

Game::Game()
    : gameKit_(std::make_unique<GameKitBridge>()),
      cloud_(std::make_unique<CloudBridge>()),
      controllers_(std::make_unique<ControllerBridge>()),
      videoPlayer_(std::make_unique<VideoPlayer>()),
      analytics_(std::make_unique<Analytics>()) {
    playingLevel = 0;  // no level played yet
    std::copy(kTargetTimes.begin(), kTargetTimes.end(), targetTimes.begin());
    std::copy(kAchievementIds.begin(), kAchievementIds.end(), achievementIds.begin());
    gx::GxUserDefault::setValueCheck(stored::acceptable);
    gx::GxUserDefault::setProgressRank(stored::progressRank);
    cloudEnabled = store()->getBoolForKey("iCloud", true) && cloud_->isCloudEnabled();
    currentLanguage = currentApplicationLanguage();
    // Texts are looked up in the language the player chose, whichever Game is current.
    setLocalizationLanguageSource([] { return s_sharedGame ? s_sharedGame->currentLanguage : 0; });
    for (const AtlasEntry& entry : kAtlasEntries)
        atlasTable[entry.name] = {entry.pixelFormat, entry.premultipliedAlpha};
}

Game::~Game() {
    if (s_sharedGame == this) s_sharedGame = nullptr;
}

void Game::setGameKitBridge(std::unique_ptr<GameKitBridge> bridge) {
    gameKit_ = bridge ? std::move(bridge) : std::make_unique<GameKitBridge>();
}

void Game::setCloudBridge(std::unique_ptr<CloudBridge> bridge) {
    cloud_ = bridge ? std::move(bridge) : std::make_unique<CloudBridge>();
    // The player's switch only counts where an account is available.
    cloudEnabled = store()->getBoolForKey("iCloud", true) && cloud_->isCloudEnabled();
}

void Game::setControllerBridge(std::unique_ptr<ControllerBridge> bridge) {
    controllers_ = bridge ? std::move(bridge) : std::make_unique<ControllerBridge>();
}

void Game::setVideoPlayer(std::unique_ptr<VideoPlayer> player) {
    videoPlayer_ = player ? std::move(player) : std::make_unique<VideoPlayer>();
}

void Game::setAnalytics(std::unique_ptr<Analytics> analytics) {
    analytics_ = analytics ? std::move(analytics) : std::make_unique<Analytics>();
}

void Game::setLevelSceneBuilder(LevelSceneBuilder builder) {
    levelSceneBuilder_ = std::move(builder);
}

void Game::setSceneBuilder(GameScreen screen, SceneBuilder builder) {
    sceneBuilders_[screen] = std::move(builder);
}

void Game::setAlertBuilder(AlertBuilder builder) {
    alertBuilder_ = std::move(builder);
}

gx::GxScene* Game::buildScene(GameScreen screen, int argument) {
    auto it = sceneBuilders_.find(screen);
    if (it == sceneBuilders_.end() || !it->second) return nullptr;
    return it->second(argument);
}

void Game::setWallClock(WallClock clock) {
    wallClock_ = std::move(clock);
}

int64_t Game::wallClockSeconds() const {
    if (wallClock_) return wallClock_();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Per-attempt state ------------------------------------------------------------------------

void Game::rememberObject(const std::string& name) {
    rememberedObjects.insert(name);
}

bool Game::isObjectRemembered(const std::string& name) const {
    return rememberedObjects.count(name) != 0;
}

void Game::forgetObject(const std::string& name) {
    rememberedObjects.erase(name);
}

// Persistence --------------------------------------------------------------------------------

void Game::saveProgress() {
    gx::GxUserDefault* defaults = store();
    defaults->setIntegerForKey("currentLevel", currentLevel);
    for (int n = 1; n <= kLevelCount; ++n)
        defaults->setIntegerForKey(levelKey("level_%02d", n).c_str(), levelMedals[n - 1]);
    for (int n = 1; n <= kLevelCount; ++n)
        defaults->setIntegerForKey(levelKey("level_time_%02d", n).c_str(), levelTimeMedals[n - 1]);
    defaults->setIntegerForKey("totalStars", totalStars);
    defaults->setIntegerForKey("totalEnemies", totalEnemies);
}

void Game::noteSaveState(gx::GxUserDefault::SaveState state, const std::string& folder) {
    using State = gx::GxUserDefault::SaveState;
    if (state == State::UnplacedWaitingFile) {
        if (std::find(unplacedWaitingFiles.begin(), unplacedWaitingFiles.end(), folder) !=
            unplacedWaitingFiles.end())
            return;
        unplacedWaitingFiles.push_back(folder);
        unplacedNoticePending_ = true;
        noteSaveNoticePending();
        return;
    }
    saveNoticeFolder = folder;
    const bool wasOnDisk = saveProgressOnDisk;
    if (state != State::SavedWhatWaited) saveProgressOnDisk = state != State::InMemoryOnly;
    // The quit question asks only while the progress is on no disk: once it is again (saved, or
    // kept aside), its cause is gone.
    if (saveProgressOnDisk && hasAlert(kAlertQuitUnsaved)) closeAlert(kAlertQuitUnsaved);
    // A failure notice on screen that says where the progress is says it no longer: it gives way
    // to the one that does.
    if (saveProgressOnDisk != wasOnDisk && hasAlert(kAlertSaveFailed)) {
        closeAlert(kAlertSaveFailed);
        saveFailureShown_ = false;
    }
    switch (state) {
        case State::KeptAside:
            // Kept on disk after the player heard so already: nothing new to say.
            if (!saveFailureShown_ || !wasOnDisk) pendingSaveNotice = kAlertSaveFailed;
            break;
        case State::InMemoryOnly:
            // The player may have heard that it is on disk: what is true now is said again.
            if (!saveFailureShown_ || wasOnDisk) pendingSaveNotice = kAlertSaveFailed;
            break;
        case State::UnplacedWaitingFile:
            break;
        case State::Saving:
            // Failing and working again before the player heard of the failure: nothing to say
            // (but that what an earlier game left waiting is saved).
            if (pendingSaveNotice != kAlertSaveWorks)
                pendingSaveNotice = saveFailureShown_ ? kAlertSaveWorks : 0;
            saveFailureShown_ = false;
            break;
        case State::SavedWhatWaited:
            // An earlier game told the player its progress waits: this one says it is saved.
            pendingSaveNotice = kAlertSaveWorks;
            break;
    }
    noteSaveNoticePending();
}

void Game::noteSaveNoticePending() {
    showSaveNotice();
    if ((pendingSaveNotice != 0 || unplacedNoticePending_) && !saveNoticeScheduled_ &&
        gx::GxDirector::hasSharedDirector()) {
        saveNoticeScheduled_ = true;
        gx::GxDirector::sharedDirector()->getScheduler()->scheduleSelector(
            gx::gxScheduleSelector(&Game::showSaveNotice), this, 0.5f, gx::GxTimerRepeatForever, 0, false);
    }
}

bool Game::mayQuit(bool askedByPlayer) {
    if (!gx::GxUserDefault::progressOnlyInMemory()) return true;
    if (!askedByPlayer) {
        gx::GxLog(
            "asked to end by a signal while saves fail and no folder takes the progress: this session's "
            "changes are lost");
        return true;
    }
    if (!hasAlert(kAlertQuitUnsaved)) {
        for (int kind = 1; kind < kAlertQuitUnsaved; ++kind) closeAlert(kind);
        showAlert(kAlertQuitUnsaved, 0);
    }
    // Without a scene to ask on, the game ends as asked.
    return !hasAlert(kAlertQuitUnsaved);
}

void Game::showSaveNotice(float) {
    const int kind = pendingSaveNotice;
    if (kind != 0 && currentScreen != kScreenLevel && gx::GxDirector::hasSharedDirector() &&
        gx::GxDirector::sharedDirector()->getRunningScene() && !isSceneInTransition() && !isAlertShown()) {
        showAlert(kind, 0);
        if (hasAlert(kind)) {
            pendingSaveNotice = 0;
            saveFailureShown_ = kind == kAlertSaveFailed;
        }
    }
    // Waiting files no store here can take are said after where this session's progress is.
    if (pendingSaveNotice == 0 && unplacedNoticePending_ && currentScreen != kScreenLevel &&
        gx::GxDirector::hasSharedDirector() && gx::GxDirector::sharedDirector()->getRunningScene() &&
        !isSceneInTransition() && !isAlertShown()) {
        showAlert(kAlertWaitingUnplaced, 0);
        if (hasAlert(kAlertWaitingUnplaced)) unplacedNoticePending_ = false;
    }
    if (pendingSaveNotice == 0 && !unplacedNoticePending_ && saveNoticeScheduled_) {
        saveNoticeScheduled_ = false;
        gx::GxDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            gx::gxScheduleSelector(&Game::showSaveNotice), this);
    }
}

// Every value comes through the stored-number clamps; one that had to be brought into range
// is written back, so a bad value cannot stick for ever.
void Game::loadProgress() {
    // Whichever Game is current hears of the saves; told at once when they fail already.
    gx::GxUserDefault::setSaveStateListener(
        [](gx::GxUserDefault::SaveState state, const std::string& folder) {
            if (s_sharedGame) s_sharedGame->noteSaveState(state, folder);
        });
    gx::GxUserDefault* defaults = store();
    bool repaired = false;
    auto read = [&](const std::string& key, int fallback) {
        bool clamped = false;
        const int value = stored::readInt(key, fallback, &clamped);
        repaired = repaired || clamped;
        return value;
    };
    currentLevel = read("currentLevel", 1);
    for (int n = 1; n <= kLevelCount; ++n) levelMedals[n - 1] = read(levelKey("level_%02d", n), 0);
    for (int n = 1; n <= kLevelCount; ++n) levelTimeMedals[n - 1] = read(levelKey("level_time_%02d", n), 0);
    totalStars = read("totalStars", 0);
    totalEnemies = read("totalEnemies", 0);
    invertedControl = defaults->getBoolForKey("invertedControl", false);

    bool clamped = false;
    currentLanguage = stored::readInt("currentLanguage2", currentApplicationLanguage(), &clamped);
    if (clamped) defaults->setIntegerForKey("currentLanguage2", currentLanguage);
    chrtNum = stored::readInt("chrtNum", 1, &clamped);
    if (clamped) defaults->setIntegerForKey("chrtNum", chrtNum);
    if (repaired) saveProgress();

    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    audio->setBackgroundMusicVolume(stored::readFloat("kx4musicVol", 1.0f));
    audio->setEffectsVolume(stored::readFloat("kx4soundVol", 1.0f));
}

void Game::resetProgress() {
    currentLevel = 1;
    totalStars = totalEnemies = 0;
    levelMedals.fill(0);
    levelTimeMedals.fill(0);
    saveProgress();
    store()->acceptLoweredProgress();
}

void Game::saveProgressAndCloud() {
    saveProgress();
    cloud_->saveToCloud();
}

// Cloud --------------------------------------------------------------------------------------

bool Game::isCloudAvailable() {
    return cloud_->isCloudEnabled();
}

bool Game::isCloudSyncOn() {
    return cloud_->isCloudEnabled() && cloudEnabled;
}

void Game::setCloudEnabled(bool on) {
    cloudEnabled = on;
    store()->setBoolForKey("iCloud", on);
    syncWithCloud();
}

void Game::syncWithCloud() {
    if (isCloudSyncOn()) {
        const int level = currentLevel, stars = totalStars, enemies = totalEnemies;
        const std::array<int, kLevelCount> medals = levelMedals, timeMedals = levelTimeMedals;
        cloud_->loadFromCloud();
        // The merge takes the larger value key by key; whatever a bridge brought in out of its
        // key's range is damage, and the value held before stays (never the top of the range).
        auto check = [](const std::string& key, int* value, int before) {
            int64_t rank = 0;
            if (stored::progressRank(key, *value, &rank) && rank == INT64_MIN) {
                GxLog("cloud %s = %d is out of its range; not used", key.c_str(), *value);
                *value = before;
            }
        };
        check("currentLevel", &currentLevel, level);
        for (int n = 1; n <= kLevelCount; ++n) {
            check(levelKey("level_%02d", n), &levelMedals[n - 1], medals[n - 1]);
            check(levelKey("level_time_%02d", n), &levelTimeMedals[n - 1], timeMedals[n - 1]);
        }
        check("totalStars", &totalStars, stars);
        check("totalEnemies", &totalEnemies, enemies);
        saveProgressAndCloud();
        checkProgressAchievements(true);
    }
    refreshScreen(kScreenMainMenu, 0);
    refreshScreen(kScreenLevelSelect, 0);
}
