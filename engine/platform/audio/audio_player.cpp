/*
 * Streams each open sound file through four OpenAL buffers of 4096 frames, queued on one source in
 * the music context, which is made current on the thread only for the length of each call.
 * fillBuffer decodes to 16-bit PCM and records each queued buffer with the frame range it holds,
 * so currentFrame can turn the source's sample offset into a file position. Every live player sits
 * in one registry; refillAll walks it once per platform pass to recycle played buffers, wrap loops
 * and report the end of playback to the delegate.
 */
#include "engine/platform/audio/audio_player.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <algorithm>

namespace gxaudio {

namespace {

constexpr int kStreamBuffers = 4;
constexpr int kFramesPerBuffer = 4096;

// A function-local static, so the registry exists before the first player registers, whatever the
// order of static initialisation.
std::vector<AuAudioPlayer*>& livePlayers() {
    static std::vector<AuAudioPlayer*> players;
    return players;
}

// Makes the music context current on this thread for the scope's duration, leaving the
// effects context (the process-wide one) alone.
class MusicContextScope {
public:
    explicit MusicContextScope(ALCcontext* context) : previous_(alcGetThreadContext()) {
        alcSetThreadContext(context);
    }
    ~MusicContextScope() { alcSetThreadContext(previous_); }
    MusicContextScope(const MusicContextScope&) = delete;
    MusicContextScope& operator=(const MusicContextScope&) = delete;

private:
    ALCcontext* previous_;
};

}  // namespace

AuAudioPlayer* AuAudioPlayer::createWithPath(const std::string& path, ALCcontext* musicContext) {
    if (musicContext == nullptr) return nullptr;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return nullptr;
    // Only mono and stereo are accepted because just the two 16-bit OpenAL formats are used, and
    // the file must be seekable for rewinding, looping and setting the time.
    if (info.channels < 1 || info.channels > 2 || info.frames <= 0 || info.samplerate <= 0 ||
        !info.seekable) {
        sf_close(file);
        return nullptr;
    }
    return new AuAudioPlayer(file, info, musicContext);
}

AuAudioPlayer::AuAudioPlayer(SNDFILE* file, const SF_INFO& info, ALCcontext* context)
    : file_(file), info_(info), context_(context) {
    MusicContextScope scope(context_);
    alGenSources(1, &source_);
    // A relative source at the origin plays unpositioned, whatever the listener's position.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
    freeBuffers_.resize(kStreamBuffers);
    alGenBuffers(kStreamBuffers, freeBuffers_.data());
    alGetError();
    // Holds one buffer's worth of interleaved samples, for example 8192 shorts for stereo.
    scratch_.resize(static_cast<size_t>(kFramesPerBuffer) * info_.channels);
    livePlayers().push_back(this);
}

AuAudioPlayer::~AuAudioPlayer() {
    auto& players = livePlayers();
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
    {
        MusicContextScope scope(context_);
        dropQueue();
        alDeleteSources(1, &source_);
        alDeleteBuffers(static_cast<ALsizei>(freeBuffers_.size()), freeBuffers_.data());
        alGetError();
    }
    sf_close(file_);
}

bool AuAudioPlayer::prepareToPlay() {
    return true;
}

double AuAudioPlayer::duration() const {
    return static_cast<double>(info_.frames) / info_.samplerate;
}

bool AuAudioPlayer::fillBuffer(ALuint buffer) {
    sf_count_t read = sf_readf_short(file_, scratch_.data(), kFramesPerBuffer);
    // A loop count of -1 is never decremented, so it wraps forever; a positive count drops by one
    // per wrap, and 0 ends the stream.
    if (read <= 0 && loopsLeft_ != 0) {
        if (loopsLeft_ > 0) --loopsLeft_;
        sf_seek(file_, 0, SEEK_SET);
        // After a wrap, frame numbering restarts at 0, so the next segment records the file
        // position rather than a running total.
        decodeFrame_ = 0;
        read = sf_readf_short(file_, scratch_.data(), kFramesPerBuffer);
    }
    if (read <= 0) {
        endOfStream_ = true;
        return false;
    }
    const ALenum format = info_.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    // Byte size is frames × channels × 2; a full stereo buffer of 4096 frames is 16384 bytes.
    alBufferData(buffer, format, scratch_.data(), static_cast<ALsizei>(read * info_.channels * 2),
                 info_.samplerate);
    alSourceQueueBuffers(source_, 1, &buffer);
    queue_.push_back({buffer, Segment{decodeFrame_, read}});
    decodeFrame_ += read;
    return true;
}

void AuAudioPlayer::dropQueue() {
    // The source is stopped first because attaching buffer 0 to a source that is playing or paused
    // is rejected.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);  // unqueues everything, processed or not
    for (auto& queued : queue_) freeBuffers_.push_back(queued.first);
    queue_.clear();
    alGetError();
}

void AuAudioPlayer::startAt(int64_t frame) {
    dropQueue();
    endOfStream_ = false;
    // The start is clamped to 0 through the file length; starting at the length reads nothing and
    // marks the end of the stream at once.
    decodeFrame_ = std::min<int64_t>(std::max<int64_t>(frame, 0), info_.frames);
    sf_seek(file_, decodeFrame_, SEEK_SET);
    while (!freeBuffers_.empty() && !endOfStream_) {
        const ALuint buffer = freeBuffers_.back();
        if (!fillBuffer(buffer)) break;
        // A buffer leaves the free list only after it has been filled and queued, so one that got
        // no data stays available.
        freeBuffers_.pop_back();
    }
    alSourcef(source_, AL_GAIN, volume_);
    alSourcePlay(source_);
    alGetError();
}

int64_t AuAudioPlayer::currentFrame() {
    if (queue_.empty()) return positionFrame_;
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    int64_t left = offset;
    for (const auto& queued : queue_) {
        // Walks the queued segments, subtracting each length: with segments at 0 and 4096 frames
        // long and an offset of 5000, the result is 4096 + 904 = 5000. A wrapped loop works the
        // same way, because each segment keeps its own start.
        if (left < queued.second.frames) return queued.second.startFrame + left;
        left -= queued.second.frames;
    }
    return queue_.back().second.startFrame + queue_.back().second.frames;
}

bool AuAudioPlayer::play() {
    if (playing_) return true;
    MusicContextScope scope(context_);
    // A pause keeps the queue and simply continues it; otherwise play restarts from the stored
    // position, or from 0 if that is at the end, with the loop count reset.
    if (paused_ && !queue_.empty()) {
        alSourcePlay(source_);
        alGetError();
    } else {
        loopsLeft_ = numberOfLoops_;
        startAt(positionFrame_ >= info_.frames ? 0 : positionFrame_);
    }
    playing_ = true;
    paused_ = false;
    return true;
}

void AuAudioPlayer::pause() {
    if (!playing_) return;
    MusicContextScope scope(context_);
    // The position is taken before pausing so a later stop or time query still knows it.
    positionFrame_ = currentFrame();
    alSourcePause(source_);
    alGetError();
    playing_ = false;
    paused_ = true;
}

void AuAudioPlayer::stop() {
    MusicContextScope scope(context_);
    // The position survives a stop, so the next play continues from there rather than from the
    // start.
    positionFrame_ = currentFrame();
    dropQueue();
    playing_ = false;
    paused_ = false;
}

double AuAudioPlayer::currentTime() {
    MusicContextScope scope(context_);
    return static_cast<double>(currentFrame()) / info_.samplerate;
}

void AuAudioPlayer::setCurrentTime(double seconds) {
    MusicContextScope scope(context_);
    // Seconds are converted to frames and clamped: 1.5 s at 44100 Hz gives frame 66150.
    const int64_t frame = std::min<int64_t>(
        std::max<int64_t>(static_cast<int64_t>(seconds * info_.samplerate), 0), info_.frames);
    positionFrame_ = frame;
    if (playing_) {
        startAt(frame);
    } else {
        dropQueue();
        // With no queue left, clearing paused makes the next play start fresh from the new
        // position.
        paused_ = false;
    }
}

void AuAudioPlayer::setVolume(float volume) {
    volume_ = volume;
    MusicContextScope scope(context_);
    alSourcef(source_, AL_GAIN, volume);
    alGetError();
}

void AuAudioPlayer::setNumberOfLoops(int64_t loops) {
    numberOfLoops_ = loops;
    // Both counts are set, so a change also applies to playback already under way.
    loopsLeft_ = loops;
}

void AuAudioPlayer::refill() {
    if (!playing_) return;
    bool finished = false;
    {
        MusicContextScope scope(context_);
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0 && !queue_.empty()) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source_, 1, &buffer);
            queue_.pop_front();
            // Once the end of the stream has been reached, unqueued buffers go back to the free
            // list, so the queue drains and the source stops.
            if (endOfStream_ || !fillBuffer(buffer)) freeBuffers_.push_back(buffer);
        }
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            if (queue_.empty()) {
                finished = true;
            } else {
                // A stopped source that still has buffers queued only underran, so it is restarted
                // instead of being reported as finished.
                alSourcePlay(source_);  // the stream ran dry before this pass; carry on
            }
        }
        alGetError();
    }
    // The delegate is called after the context scope has closed, with the position reset to 0 so
    // the next play starts from the beginning.
    if (!finished) return;
    playing_ = false;
    paused_ = false;
    positionFrame_ = 0;
    if (delegate_ != nullptr) delegate_->audioPlayerDidFinishPlaying(this, true);
}

void AuAudioPlayer::refillAll() {
    // A finished callback may release players; work on a retained snapshot.
    std::vector<AuAudioPlayer*> players = livePlayers();
    for (AuAudioPlayer* player : players) player->retain();
    for (AuAudioPlayer* player : players) player->refill();
    for (AuAudioPlayer* player : players) player->release();
}

}  // namespace gxaudio
