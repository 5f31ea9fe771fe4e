// The file audio player behind music: a whole file opened by path, decoded to 16-bit PCM with
// libsndfile and streamed through a short queue of OpenAL buffers on a source of the music
// context. The stream is topped up by refill(), which the platform loop calls every pass
// through auRefillMusic (audio_manager.h), so music keeps going while the director is paused.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/base/object.h"

namespace gxaudio {

class AuAudioPlayer;

class AuAudioPlayerDelegate {
public:
    virtual ~AuAudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AuAudioPlayer* player, bool successfully) = 0;
    virtual void audioPlayerBeginInterruption(AuAudioPlayer*) {}
    virtual void audioPlayerEndInterruption(AuAudioPlayer*) {}
};

class AuAudioPlayer : public gx::GxObject {
public:
    // A player (reference count 1) for the file, or null when it cannot be opened or decoded,
    // or there is no music context.
    static AuAudioPlayer* createWithPath(const std::string& path, ALCcontext* musicContext);
    ~AuAudioPlayer() override;

    bool prepareToPlay();
    bool play();
    void pause();
    // Stops without moving the play position.
    void stop();
    bool isPlaying() const { return playing_; }

    double currentTime();
    void setCurrentTime(double seconds);
    double duration() const;

    float volume() const { return volume_; }
    void setVolume(float volume);
    // -1 repeats forever, 0 plays once, n plays n + 1 times.
    int64_t numberOfLoops() const { return numberOfLoops_; }
    void setNumberOfLoops(int64_t loops);

    void setDelegate(AuAudioPlayerDelegate* delegate) { delegate_ = delegate; }
    AuAudioPlayerDelegate* delegate() const { return delegate_; }

    // Tops the stream up and notices the end; called once per platform pass.
    void refill();
    // refill() on every live player.
    static void refillAll();

private:
    struct Segment {
        int64_t startFrame;
        int64_t frames;
    };

    AuAudioPlayer(SNDFILE* file, const SF_INFO& info, ALCcontext* context);
    bool fillBuffer(ALuint buffer);
    void startAt(int64_t frame);
    void dropQueue();
    int64_t currentFrame();

    SNDFILE* file_;
    SF_INFO info_;
    ALCcontext* context_;
    ALuint source_ = 0;
    std::vector<ALuint> freeBuffers_;
    std::deque<std::pair<ALuint, Segment>> queue_;
    std::vector<short> scratch_;
    int64_t decodeFrame_ = 0;
    int64_t positionFrame_ = 0;
    int64_t numberOfLoops_ = 0;
    int64_t loopsLeft_ = 0;
    bool endOfStream_ = false;
    bool playing_ = false;
    bool paused_ = false;
    float volume_ = 1.0f;
    AuAudioPlayerDelegate* delegate_ = nullptr;
};

}  // namespace gxaudio
