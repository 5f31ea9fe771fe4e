// A music channel: one file at a time played through an AuAudioPlayer, with its own volume,
// loop count, mute and enable switches, and a pause state that the audio manager consults.
// A file that cannot be opened leaves the channel loaded with no player; every operation then
// does nothing and nothing is reported.
#pragma once

#include <AL/alc.h>

#include <cstdint>
#include <string>

#include "engine/base/object.h"
#include "engine/platform/audio/audio_player.h"
#include "engine/platform/audio/interrupt_target.h"

namespace gxaudio {

class AuLongAudioSource;

class AuLongAudioSourceDelegate {
public:
    virtual ~AuLongAudioSourceDelegate() = default;
    virtual void auAudioSourceDidFinishPlaying(AuLongAudioSource* source) = 0;
    virtual void auAudioSourceFileDidChange(AuLongAudioSource*) {}
};

class AuLongAudioSource : public gx::GxObject, public AuAudioPlayerDelegate, public AuAudioInterruptTarget {
public:
    // Players are made in `musicContext` (none: every load leaves the channel without one).
    explicit AuLongAudioSource(ALCcontext* musicContext);
    ~AuLongAudioSource() override;

    void load(const std::string& filePath);
    void play();
    void stop();
    void pause();
    void rewind();
    void resume();
    bool isPlaying() const;

    float volume() const { return volume_; }
    void setVolume(float volume);
    bool mute() const { return mute_; }
    void setMute(bool mute) override;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) override;
    int64_t numberOfLoops() const { return numberOfLoops_; }
    void setNumberOfLoops(int64_t loops);

    AuAudioPlayer* audioSourcePlayer() const { return audioSourcePlayer_; }
    const std::string& audioSourceFilePath() const { return audioSourceFilePath_; }
    AuLongAudioSourceDelegate* delegate() const { return delegate_; }
    void setDelegate(AuLongAudioSourceDelegate* delegate) { delegate_ = delegate; }
    bool backgroundMusic() const { return backgroundMusic_; }
    void setBackgroundMusic(bool backgroundMusic) { backgroundMusic_ = backgroundMusic; }
    bool paused() const { return paused_; }
    bool systemPaused() const { return systemPaused_; }
    void setSystemPaused(bool systemPaused) { systemPaused_ = systemPaused; }
    double systemPauseLocation() const { return systemPauseLocation_; }
    void setSystemPauseLocation(double seconds) { systemPauseLocation_ = seconds; }
    int state() const { return state_; }

    void audioPlayerDidFinishPlaying(AuAudioPlayer* player, bool successfully) override;
    void audioPlayerEndInterruption(AuAudioPlayer* player) override;

private:
    ALCcontext* musicContext_;
    AuAudioPlayer* audioSourcePlayer_ = nullptr;
    std::string audioSourceFilePath_;
    int64_t numberOfLoops_ = 0;
    float volume_ = 1.0f;
    AuLongAudioSourceDelegate* delegate_ = nullptr;
    bool mute_ = false;
    bool enabled_ = true;
    bool backgroundMusic_ = false;
    bool paused_ = false;
    bool systemPaused_ = false;
    double systemPauseLocation_ = 0.0;
    int state_ = 0;
};

}  // namespace gxaudio
