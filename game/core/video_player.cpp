#include "game/core/video_player.h"

#include "engine/platform/audio/audio_engine.h"
#include "engine/base/log.h"
#include "game/core/game.h"

// Without a player the video is over as soon as it starts: the game goes straight on to the
// screen chosen for after it.
void VideoPlayer::playVideo(const std::string& name, const std::string& type, int nextScreen) {
    Game::sharedGame()->currentScreen = kScreenVideo;
    nextScreen_ = nextScreen;
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    audio->stopBackgroundMusic();
    audio->stopAllEffects();
    gx::GxLog("no video player: skipping %s.%s", name.c_str(), type.c_str());
    stopVideo();
}

void VideoPlayer::stopVideo() {
    continueAfterVideo(nextScreen_);
}

void VideoPlayer::continueAfterVideo(int nextScreen) {
    Game* game = Game::sharedGame();
    switch (nextScreen) {
        case 1:
            game->startLevel(1);
            break;
        case 3:
            game->startLevel(15 * game->selectedVolume - 14);
            break;
        default:
            game->goToLevelSelect();
            break;
    }
}
