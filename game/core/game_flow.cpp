// Level flow between levels, pause and resume, and the rating prompt.
#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "engine/base/files/user_default.h"
#include "engine/base/log.h"
#include "engine/base/scheduler.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_fade.h"
#include "engine/scene/transition_flip.h"
#include "engine/scene/transition_scene.h"
#include "game/core/cloud_bridge.h"
#include "game/core/game.h"
#include "game/core/stored_numbers.h"
#include "game/core/video_player.h"

using gx::GxLog;

namespace {

// The rating keys carry the version, so a new version asks again.
std::string ratingKey(const char* fmt) {
    char key[64];
    std::snprintf(key, sizeof key, fmt, 0, kGameVersion);
    return key;
}

}  // namespace

gx::GxScene* Game::createLevelScene(int n) {
    gx::GxDirector::sharedDirector()->setContentScaleFactor(gameScale);
    playingLevel = n;
    if (checkPoint == 0) clearBanked();
    gx::GxScene* scene = levelSceneBuilder_ ? levelSceneBuilder_(n) : nullptr;
    if (!scene) {
        GxLog("level %d cannot be built", n);
        alertScheduled = false;
        return nullptr;
    }
    if (level) {
        if (currentScreen != kScreenLevel) {
            preloadLevelMusic();
            preloadVolumeEffects();
        } else if (level->isBossLevel()) {
            preloadLevelMusic();
            preloadBossEffects();
        }
    }
    alertScheduled = false;
    return scene;
}

void Game::startLevel(int n) {
    gx::GxScene* scene = createLevelScene(n);
    if (!scene) return;
    gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(0.5f, scene));
    logLevelStart(mode, n);
}

void Game::goToNextLevel() {
    if (!level) return;
    const CarriedBall ball = level->carriedBall();
    const int finished = level->levelNumber();
    const int finishedVolume = level->levelVolume();
    const bool finishedBoss = level->isBossLevel();

    if (finishedBoss)
        leaveLevel();
    else
        removeLevel();

    playingLevel += 1;
    if (finished >= currentLevel) currentLevel = playingLevel;
    saveProgressAndCloud();

    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    if (finishedBoss) {
        if (gx::GxScene* running = director->getRunningScene()) running->removeAllChildren();
        // The level went with the scene's children; nothing may reach it through Game now.
        level = nullptr;
        if (mode == kModeTimeAttack) {
            currentScreen = kScreenVideo;
            goToLevelSelect();
        } else {
            char name[16];
            std::snprintf(name, sizeof name, "boss%d", finishedVolume);
            videoPlayer_->playVideo(name, "3gp", 4);
        }
        return;
    }

    gx::GxScene* scene = createLevelScene(playingLevel);
    if (!scene) {
        abandonLevel();
        return;
    }
    if (finishedVolume == 5)
        director->replaceScene(gx::GxTransitionFlipY::create(0.5f, scene, 0));
    else
        director->replaceScene(gx::GxTransitionFlipX::create(0.5f, scene, 0));
    logLevelStart(mode, playingLevel);

    if (mode == kModeNormal && level && !level->isBossLevel()) {
        if (level->levelVolume() <= 3) level->carryBallMotion(ball);
        level->carryBallHealth(ball.health);
    }
    if (level) {
        level->stepWorld(1.0f / 60.0f);
        level->updateHealthBar(false);
    }
}

void Game::retryLevel() {
    if (mode == kModeTimeAttack) resetLevelCounters();
    restartLevel();
}

void Game::restartLevel() {
    gx::GxScene* scene = createLevelScene(playingLevel);
    if (!scene) {
        abandonLevel();
        return;
    }
    gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(0.5f, scene));
}

void Game::removeLevel() {
    if (level) {
        if (gx::GxNode* node = level->levelNode()) {
            node->unscheduleAllSelectors();
            node->stopAllActions();
            if (gx::GxArray* children = node->getChildren())
                for (unsigned i = 0; i < children->count(); ++i)
                    static_cast<gx::GxNode*>(children->objectAtIndex(i))->stopAllActions();
        }
    }
    resetLevelCounters();
    unloadLevelResources();
}

void Game::leaveLevel() {
    removeLevel();
    unloadGameResources();
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    audio->stopBackgroundMusic();
    audio->stopAllEffects();
}

// A level that cannot be built (its file is broken or missing) must not leave the player on a
// dead level: the game goes back to the level selection.
void Game::abandonLevel() {
    GxLog("level %d cannot be played; back to the level selection", playingLevel);
    leaveLevel();
    goToLevelSelect();
}

void Game::goToLevelSelect() {
    const int page = playingLevel >= 77 ? 5 : (playingLevel - 2) / 15 + 1;
    gx::GxScene* scene = buildScene(kScreenLevelSelect, page);
    if (!scene) return;
    gx::GxDirector::sharedDirector()->replaceScene(
        gx::GxTransitionFade::create(0.5f, scene, gx::gxColor3B{0, 0, 0}));
}

void Game::logLevelStart(int gameMode, int levelNumber) {
    cloud_->sendLevelStartEvent(gameMode, levelNumber);
    GxLog("LEVEL START mode = %d, level = %d", gameMode, levelNumber);
}

void Game::logLevelFinish(int result) {
    cloud_->sendLevelFinishEvent(result);
    GxLog("LEVEL FINISH result = %d", result);
}

void Game::logPlayerDie(int gameMode, int levelNumber, int point) {
    cloud_->sendPlayerDieEvent(gameMode, levelNumber, point);
    GxLog("PLAYER DIE mode = %d, level = %d, checkpoint = %d", gameMode, levelNumber, point);
}

// Pause and resume ---------------------------------------------------------------------------

// One rule for every way a level arrives (its start, a restart, the respawn after a loss, the
// next level, the level after a video): a level drawn by a transition, or whose ball still comes
// out of the start teleport, is never paused. Its pause waits for the arrival, where the panel is
// drawn whole on top of the level as it will be played, lit, and takes keys and clicks; paused
// inside the transition it would sit under the frozen fade or in a scene not yet shown.
bool Game::isLevelArriving() {
    if (!level || !level->levelNode()) return false;
    gx::GxNode* levelScene = level->levelNode()->getParent();
    if (!levelScene) return false;
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    for (gx::GxScene* scene : {director->getNextScene(), director->getRunningScene()}) {
        if (auto* transition = dynamic_cast<gx::GxTransitionScene*>(scene)) scene = transition->getInScene();
        if (scene == levelScene) return scene != director->getRunningScene();
    }
    return false;
}

bool Game::isPauseWanted() {
    return pauseOnArrival_ || gx::GxDirector::sharedDirector()->isPaused();
}

void Game::pauseGame() {
    if (isLevelArriving() || (level && level->isBallAppearing())) {
        GxLog("pause at the level's arrival");
        pauseOnArrival_ = true;
        return;
    }
    pauseNow();
}

void Game::pauseNow() {
    GxLog("Game pause!!!");
    gx::GxDirector::sharedDirector()->pause();
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    audio->pauseBackgroundMusic();
    audio->pauseAllEffects();
    if (currentScreen == kScreenLevel && level) {
        level->showPauseMenu(true);
        // However the level was paused (the pause key, the button, the window losing focus).
        // The level's own scene: at its arrival the transition still runs in the director.
        // A dialog over the level keeps the focus: the panel under it takes no key.
        gx::GxNode* levelScene = level->levelNode() ? level->levelNode()->getParent() : nullptr;
        if (!isAlertShown())
            setDefaultFocus(kScreenLevel,
                            levelScene ? levelScene : gx::GxDirector::sharedDirector()->getRunningScene());
    }
}

void Game::holdLevelForDialog() {
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    if (!level || (director->isPaused() && level->isPauseMenuVisible())) return;
    if (!isLevelArriving() && !level->isBallAppearing()) {
        pauseNow();
        return;
    }
    // Nothing moves behind the dialog, the teleport neither; the panel waits for the ball.
    GxLog("level held for a dialog");
    pauseOnArrival_ = true;
    heldForDialog_ = true;
    director->pause();
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    audio->pauseBackgroundMusic();
    audio->pauseAllEffects();
}

void Game::alertClosed() {
    if (!heldForDialog_ || isAlertShown()) return;
    heldForDialog_ = false;
    // A panel already drawn (a resize builds the HUD paused) is the pause the player sees.
    if (level && level->isPauseMenuVisible()) {
        pauseOnArrival_ = false;
        return;
    }
    // The ball comes out of its teleport, and the pause asked shows its panel at its arrival.
    GxLog("level let go by its dialog");
    gx::GxDirector::sharedDirector()->resume();
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    audio->resumeBackgroundMusic();
    audio->resumeAllEffects();
}

void Game::levelArrived() {
    currentScreen = kScreenLevel;
    if (!pauseOnArrival_) return;
    // Its arrival ends once the ball is out of the start teleport: the panel then shows over the
    // level as it will be played, not over one without its ball.
    if (level && level->isBallAppearing()) return;
    pauseOnArrival_ = false;
    // A resize during the transition waits on the scheduler, which stands still while paused:
    // the HUD is laid out for the window as it is now, before the panel shows.
    if (relayoutPending_) {
        gx::GxDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            gx::gxScheduleSelector(&Game::relayoutOnceSettled), this);
        relayoutPending_ = false;
        if (level) level->relayoutOverlay();
    }
    pauseNow();
}

void Game::resumeGame() {
    // The level waits for the dialog over it to be answered.
    if ((currentScreen == kScreenLevel || isLevelArriving()) && isAlertShown()) return;
    if (pauseOnArrival_) {
        // Asked again before the level arrived: nothing was paused.
        pauseOnArrival_ = false;
        return;
    }
    GxLog("Game resume!!!");
    gx::GxDirector::sharedDirector()->resume();
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    audio->resumeBackgroundMusic();
    audio->resumeAllEffects();
    if (currentScreen == kScreenLevel) {
        const bool playing = audio->isBackgroundMusicPlaying();
        GxLog("isBackgroundMusicPlaying = %d", playing ? 1 : 0);
        if (!playing) playLevelMusic();
        if (level) level->showPauseMenu(false);
    }
}

// Rating prompt ------------------------------------------------------------------------------

bool Game::isRated() {
    return gx::GxUserDefault::sharedUserDefault()->getBoolForKey(ratingKey("kx4_%d_rated_%s").c_str(), false);
}

void Game::markRated() {
    gx::GxUserDefault* defaults = gx::GxUserDefault::sharedUserDefault();
    defaults->setBoolForKey("kx4gold", true);
    defaults->setBoolForKey(ratingKey("kx4_%d_rated_%s").c_str(), true);
    cloud_->openRateApp();
}

// The time is kept in 64 bits: 32-bit seconds run out in 2038, after which the three-day test
// would never (or always) pass. A saved time later than now (the clock was set back, or the
// store was damaged) counts from now.
void Game::countRateEvent() {
    gx::GxUserDefault* defaults = gx::GxUserDefault::sharedUserDefault();
    const std::string eventsKey = ratingKey("kx4_%d_rate_events_%s");
    const std::string timeKey = ratingKey("kx4_%d_rate_time_%s");
    const int events = stored::readInt(eventsKey, 0);
    const int64_t now = std::clamp<int64_t>(wallClockSeconds(), 0, stored::kLatestTime);
    const int64_t before = std::min(stored::readInt64(timeKey, now), now);
    GxLog("eventsNum = %d, prevTime = %" PRId64 ", curTime = %" PRId64 ", delta time = %" PRId64,
          stored::saturatingIncrement(events), before, now, now - before);
    bool prompted = false;
    if (!isRated() && currentScreen != kScreenLevel && (events > 3 || now - before > 259199)) {
        showAlert(kAlertRating, 0);
        defaults->setInteger64ForKey(timeKey.c_str(), now);
        prompted = true;
    }
    defaults->setIntegerForKey(eventsKey.c_str(), prompted ? 0 : stored::saturatingIncrement(events));
    if (now == before) defaults->setInteger64ForKey(timeKey.c_str(), now);
}
