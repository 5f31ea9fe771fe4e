/*
 * Wraps one AuAudioPlayer at a time, forwarding transport calls and keeping volume, mute, enable
 * and loop settings on the channel so each new player gets them. state_ is 0 until the first load,
 * then 1.
 */
#include "engine/platform/audio/long_audio_source.h"

#include "engine/platform/audio/audio_manager.h"
#include "engine/platform/audio/utilities.h"

namespace gxaudio {

AuLongAudioSource::AuLongAudioSource(ALCcontext* musicContext) : musicContext_(musicContext) {}

AuLongAudioSource::~AuLongAudioSource() {
    // The delegate is cleared before release so the player no longer reports to this channel.
    if (audioSourcePlayer_ != nullptr) {
        audioSourcePlayer_->setDelegate(nullptr);
        audioSourcePlayer_->release();
    }
}

void AuLongAudioSource::load(const std::string& filePath) {
    bool reuse = false;
    // Reloading the current path keeps the player and only returns it to the start; another path
    // releases the old player first.
    if (state_ == 1) {
        if (filePath == audioSourceFilePath_) {
            pause();
            rewind();
            reuse = true;
        } else {
            audioSourceFilePath_.clear();
            if (audioSourcePlayer_ != nullptr) {
                audioSourcePlayer_->setDelegate(nullptr);
                audioSourcePlayer_->release();
                audioSourcePlayer_ = nullptr;
            }
        }
    }
    if (!reuse) {
        audioSourceFilePath_ = filePath;
        audioSourcePlayer_ =
            AuAudioPlayer::createWithPath(AuUtilities::fullPathFromRelativePath(filePath), musicContext_);
        // A failed open still stores the path and marks the channel loaded, with no player.
        if (audioSourcePlayer_ != nullptr) {
            audioSourcePlayer_->prepareToPlay();
            audioSourcePlayer_->setDelegate(this);
            if (delegate_ != nullptr) delegate_->auAudioSourceFileDidChange(this);
        }
    }
    if (audioSourcePlayer_ != nullptr) {
        // Settings made before this load reach the player here; a muted channel plays at 0.
        audioSourcePlayer_->setVolume(mute_ ? 0.0f : volume_);
        audioSourcePlayer_->setNumberOfLoops(numberOfLoops_);
    }
    state_ = 1;
}

void AuLongAudioSource::play() {
    if (!enabled_) return;
    paused_ = false;
    systemPaused_ = false;
    if (audioSourcePlayer_ != nullptr) audioSourcePlayer_->play();
}

void AuLongAudioSource::stop() {
    paused_ = false;
    if (audioSourcePlayer_ != nullptr) audioSourcePlayer_->stop();
}

void AuLongAudioSource::pause() {
    paused_ = true;
    if (audioSourcePlayer_ != nullptr) audioSourcePlayer_->pause();
}

void AuLongAudioSource::rewind() {
    paused_ = false;
    if (audioSourcePlayer_ != nullptr) audioSourcePlayer_->setCurrentTime(0.0);
}

void AuLongAudioSource::resume() {
    paused_ = false;
    if (audioSourcePlayer_ != nullptr) audioSourcePlayer_->play();
}

bool AuLongAudioSource::isPlaying() const {
    if (state_ == 0 || audioSourcePlayer_ == nullptr) return false;
    return audioSourcePlayer_->isPlaying();
}

void AuLongAudioSource::setVolume(float volume) {
    volume_ = volume;
    if (state_ == 1 && !mute_ && audioSourcePlayer_ != nullptr) audioSourcePlayer_->setVolume(volume);
}

void AuLongAudioSource::setMute(bool mute) {
    // An unchanged mute is ignored. While muted, setVolume only stores the value: with volume 0.8,
    // muting sets the player to 0, setVolume(0.5) keeps 0.5, and unmuting plays at 0.5.
    if (mute == mute_) return;
    if (audioSourcePlayer_ != nullptr) audioSourcePlayer_->setVolume(mute ? 0.0f : volume_);
    mute_ = mute;
}

void AuLongAudioSource::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Disabling pauses and then rewinds, so paused_ ends false at position 0; play() does nothing
    // until the channel is enabled again.
    if (!enabled) {
        pause();
        rewind();
    }
}

void AuLongAudioSource::setNumberOfLoops(int64_t loops) {
    if (audioSourcePlayer_ != nullptr) audioSourcePlayer_->setNumberOfLoops(loops);
    numberOfLoops_ = loops;
}

void AuLongAudioSource::audioPlayerDidFinishPlaying(AuAudioPlayer*, bool) {
    if (delegate_ != nullptr) delegate_->auAudioSourceDidFinishPlaying(this);
}

void AuLongAudioSource::audioPlayerEndInterruption(AuAudioPlayer* player) {
    // Background music resumes after an interruption only when the manager would play it now.
    if (backgroundMusic_ && !AuAudioManager::sharedManager()->willPlayBackgroundMusic()) return;
    if (player != nullptr) player->play();
}

}  // namespace gxaudio
