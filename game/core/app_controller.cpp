#include "game/core/app_controller.h"

#include "engine/base/log.h"
#include "engine/platform/application.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/platform/audio/audio_manager.h"
#include "engine/scene/director.h"
#include "game/core/analytics.h"
#include "game/core/game.h"
#include "game/core/video_player.h"

using gx::GxLog;

void AppController::applicationDidFinishLaunching() {
    Game::sharedGame()->analytics()->startSession(3, true, 10, kGameVersion, kAnalyticsApiKey);
}

void AppController::applicationWillResignActive() {
    Game* game = Game::sharedGame();
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    const bool arriving = game->isLevelArriving();
    if (game->currentScreen == kScreenLevel || arriving) {
        // A level on its way in is paused at its arrival; one being left has nothing to pause.
        if (!game->isSceneInTransition() || arriving) {
            GxLog("level game pause!");
            // The pause a player would make: the panel shows and the focus is on it.
            game->pauseGame();
        }
    } else {
        GxLog("menu pause!");
        director->pause();
    }
    gxaudio::AuAudioManager::sharedManager()->applicationWillResignActive();
    gxaudio::AudioEngine::sharedEngine()->stopBackgroundMusic();
}

void AppController::applicationDidBecomeActive() {
    Game* game = Game::sharedGame();
    // A level stays paused behind its pause menu until the player resumes it.
    if (game->currentScreen != kScreenLevel) gx::GxDirector::sharedDirector()->resume();
    gxaudio::AuAudioManager::sharedManager()->applicationDidBecomeActive();
    game->restartMenuMusic();
    GxLog("we track the app!");
    game->analytics()->sendScreenView(kWebAnalyticsTrackingId, "Krullex4 App");
}

void AppController::applicationDidEnterBackground() {
    GxLog("AppController background!!!");
    // A video running full screen waits where it is until the game comes back.
    Game::sharedGame()->videoPlayer()->pauseVideo();
    if (gx::GxApplication* app = gx::GxApplication::sharedApplication()) app->applicationDidEnterBackground();
}

void AppController::applicationWillEnterForeground() {
    GxLog("AppController foreground!!!");
    if (gx::GxApplication* app = gx::GxApplication::sharedApplication())
        app->applicationWillEnterForeground();
    Game::sharedGame()->videoPlayer()->resumeVideo();
}

bool AppController::applicationShouldTerminate(bool askedByPlayer) {
    return Game::sharedGame()->mayQuit(askedByPlayer);
}
