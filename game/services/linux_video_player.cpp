/*
 * Plays a named video as a layer over the running scene, then moves on to the screen given when it
 * started. playVideo opens a decoder and creates a VideoLayer whose tap and end callbacks lead to
 * movieWindowTouched and videoFinished; both end in stopVideo, which closes the layer once and
 * calls continueAfterVideo. When the layer is detached, a reattach is posted to the main-thread
 * queue, guarded by alive_. A video that cannot be opened or shown moves straight on to the next
 * screen.
 */
#include "game/services/linux_video_player.h"

#include <memory>

#include "engine/base/files/file_utils.h"
#include "engine/base/log.h"
#include "engine/platform/audio/audio_engine.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/core/game.h"
#include "game/services/main_thread_queue.h"
#include "game/services/video_decoder.h"
#include "game/services/video_layer.h"

namespace {

// Above the game service's overlay.
constexpr int kVideoZ = 200000;
// One counter for the whole file, shared by all players and kept across videos; only a completed
// skip resets it.
int s_taps = 0;

}  // namespace

LinuxVideoPlayer::~LinuxVideoPlayer() {
    closeLayer();
}

int LinuxVideoPlayer::tapCount() {
    return s_taps;
}

void LinuxVideoPlayer::playVideo(const std::string& name, const std::string& type, int nextScreen) {
    // A video started over another replaces it; the first one goes nowhere.
    closeLayer();
    Game::sharedGame()->currentScreen = kScreenVideo;
    next_ = nextScreen;
    gxaudio::AudioEngine* audio = gxaudio::AudioEngine::sharedEngine();
    audio->stopBackgroundMusic();
    audio->stopAllEffects();
    // True only for names starting with "intro"; only those can be skipped by tapping.
    isIntro_ = name.compare(0, 5, "intro") == 0;

    const std::string file = name + "." + type;
    const std::string path = gx::GxFileUtils::sharedFileUtils()->fullPathForFilename(file.c_str());
    auto decoder = std::make_unique<VideoDecoder>();
    std::string error;
    gx::GxScene* scene = gx::GxDirector::sharedDirector()->getRunningScene();
    if (!decoder->open(path, &error)) {
        gx::GxLog("%s: %s; the game goes on without the video", path.c_str(), error.c_str());
    } else if (scene == nullptr) {
        gx::GxLog("%s: no scene to show the video over; the game goes on without it", path.c_str());
    } else {
        const bool muted = audio->getBackgroundMusicVolume() == 0.0f;
        VideoLayer* layer = VideoLayer::create(
            std::move(decoder), muted, gx::GxDirector::sharedDirector()->getWinSize(),
            [this] { movieWindowTouched(); }, [this] { videoFinished(); });
        if (layer != nullptr) {
            layer_ = layer;
            // The retain keeps the layer alive even when a scene drops it; closeLayer's release
            // balances it.
            layer_->retain();
            // A weak copy of alive_: once the player is destroyed it expires, and the posted
            // reattach does nothing.
            std::weak_ptr<int> alive = alive_;
            layer_->setOnDetached([this, alive, layer] {
                MainThreadQueue::shared()->post([this, alive, layer] {
                    if (!alive.expired()) reattach(layer);
                });
            });
            scene->addChild(layer_, kVideoZ);
            return;
        }
        gx::GxLog("%s: holds no picture; the game goes on without the video", path.c_str());
    }
    continueAfterVideo(next_);
}

void LinuxVideoPlayer::reattach(VideoLayer* layer) {
    // The video is a window of its own: it stays on top of whatever scene came in under it.
    gx::GxScene* scene = gx::GxDirector::sharedDirector()->getRunningScene();
    // Returns early on a stale layer (closed or replaced by a newer video), when there is no
    // scene, or when the layer is already on this scene.
    if (layer != layer_ || scene == nullptr || layer->getParent() == scene) return;
    // Passing false leaves the layer's running state in place, unlike the true in closeLayer.
    if (layer->getParent() != nullptr) layer->removeFromParentAndCleanup(false);
    scene->addChild(layer, kVideoZ);
}

void LinuxVideoPlayer::movieWindowTouched() {
    if (!isIntro_) return;
    // For example, with kSkipTaps of 3, the third tap on an intro stops it and the count starts
    // again at 0.
    if (++s_taps >= kSkipTaps) {
        s_taps = 0;
        stopVideo();
    }
}

void LinuxVideoPlayer::videoFinished() {
    gx::GxLog("VIDEO FINISHED!");
    stopVideo();
}

void LinuxVideoPlayer::stopVideo() {
    gx::GxLog("STOPPING VIDEO!");
    // Once per video: a second stop, or one with no video, must not build the next scene again.
    if (layer_ == nullptr) return;
    closeLayer();
    continueAfterVideo(next_);
}

void LinuxVideoPlayer::closeLayer() {
    if (layer_ == nullptr) return;
    VideoLayer* layer = layer_;
    // layer_ is cleared before stop, so any callback during stop that reaches stopVideo finds no
    // layer and does not continue a second time.
    layer_ = nullptr;
    layer->stop();
    if (layer->getParent() != nullptr) layer->removeFromParentAndCleanup(true);
    // Balances the retain taken in playVideo.
    layer->release();
}

void LinuxVideoPlayer::pauseVideo() {
    if (layer_ == nullptr) return;
    gx::GxLog("VIDEO BACKGROUND!");
    layer_->setPaused(true);
}

void LinuxVideoPlayer::resumeVideo() {
    if (layer_ == nullptr) return;
    gx::GxLog("VIDEO FOREGROUND!");
    layer_->setPaused(false);
}
