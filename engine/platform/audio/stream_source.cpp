/*
 * Plays 16-bit stereo samples through one OpenAL source in the music context. openInMusicContext
 * makes the source and a fixed set of buffers. feed reclaims played buffers and fills free ones
 * from a pending deque, and close releases everything. Each method that calls OpenAL holds a
 * ContextScope, which makes the music context current for the calling thread and then restores
 * whatever context that thread had. freeBuffers_ holds the buffers of allBuffers_ that are not
 * queued on the source.
 */
#include "engine/platform/audio/stream_source.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

#include "engine/platform/audio/audio_manager.h"
#include "engine/platform/audio/sound_engine.h"

namespace gxaudio {

namespace {

// The music context current on this thread for the scope; the effects context stays as it is.
class ContextScope {
public:
    // The thread-local context calls come from the ALC thread-local-context extension, which is
    // why the extension prototypes are enabled above.
    explicit ContextScope(void* context) : previous_(alcGetThreadContext()) {
        alcSetThreadContext(static_cast<ALCcontext*>(context));
    }
    ~ContextScope() { alcSetThreadContext(previous_); }
    // Copies are deleted so the saved context is restored exactly once.
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ALCcontext* previous_;
};

}  // namespace

AuStreamSource::AuStreamSource(void* context, int sampleRate, size_t samplesPerBuffer)
    : context_(context), sampleRate_(sampleRate), samplesPerBuffer_(samplesPerBuffer) {}

std::unique_ptr<AuStreamSource> AuStreamSource::openInMusicContext(int sampleRate, size_t samplesPerBuffer,
                                                                   int bufferCount) {
    AuSoundEngine* engine = AuAudioManager::sharedManager()->soundEngine();
    void* context = engine != nullptr ? engine->musicContext() : nullptr;
    // Returns before any OpenAL object exists, so nothing needs releasing.
    if (context == nullptr) return nullptr;
    std::unique_ptr<AuStreamSource> stream(new AuStreamSource(context, sampleRate, samplesPerBuffer));
    ContextScope scope(context);
    // Clears any earlier error, so the check below sees only errors from generating the source and
    // the buffers.
    alGetError();
    alGenSources(1, &stream->source_);
    stream->allBuffers_.resize(static_cast<size_t>(bufferCount));
    alGenBuffers(bufferCount, stream->allBuffers_.data());
    // Returning null destroys the stream, and its destructor's close deletes whatever was
    // generated.
    if (alGetError() != AL_NO_ERROR) return nullptr;
    // A relative source at the default position sits on the listener, so listener movement does
    // not move the music.
    alSourcei(stream->source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(stream->source_, AL_GAIN, 1.0f);
    stream->freeBuffers_ = stream->allBuffers_;
    return stream;
}

AuStreamSource::~AuStreamSource() {
    close();
}

// New samples go behind older pending ones, so the order of samples is kept across calls.
void AuStreamSource::feed(const std::vector<int16_t>& fresh, bool paused) {
    pending_.insert(pending_.end(), fresh.begin(), fresh.end());
    ContextScope scope(context_);
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    // Each processed buffer has finished playing; unqueuing it makes it free for new data.
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        freeBuffers_.push_back(buffer);
    }
    std::vector<int16_t> chunk;
    // For example, with 2048 samples per buffer, 5000 pending and two free buffers, two buffers of
    // 2048 are queued and 904 samples wait for a later call.
    while (!freeBuffers_.empty() && !pending_.empty()) {
        size_t n = std::min(samplesPerBuffer_, pending_.size());
        chunk.assign(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
        ALuint buffer = freeBuffers_.back();
        freeBuffers_.pop_back();
        // The size is in bytes: n interleaved samples of two bytes each, so a stereo frame takes
        // two samples.
        alBufferData(buffer, AL_FORMAT_STEREO16, chunk.data(), static_cast<ALsizei>(n * sizeof(int16_t)),
                     sampleRate_);
        alSourceQueueBuffers(source_, 1, &buffer);
    }
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // A source that has played every queued buffer stops. A new one starts in the initial state.
    // Either is started again when anything is queued, unless the caller is paused.
    if (state != AL_PLAYING && !paused) {
        ALint queued = 0;
        alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
        if (queued > 0) alSourcePlay(source_);
    }
}

void AuStreamSource::pause() {
    ContextScope scope(context_);
    alSourcePause(source_);
}

void AuStreamSource::play() {
    ContextScope scope(context_);
    alSourcePlay(source_);
}

void AuStreamSource::close() {
    // A second call finds nothing left and returns, so the destructor can run after an explicit
    // close.
    if (source_ == 0 && allBuffers_.empty()) return;
    ContextScope scope(context_);
    if (source_ != 0) {
        alSourceStop(source_);
        // Detaching the buffer queue first is needed because OpenAL refuses to delete buffers
        // still attached to a source.
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
    }
    if (!allBuffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(allBuffers_.size()), allBuffers_.data());
    source_ = 0;
    allBuffers_.clear();
    freeBuffers_.clear();
    pending_.clear();
}

}  // namespace gxaudio
