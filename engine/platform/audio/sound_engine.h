// The effects player: one OpenAL device with an effects context and a second context for
// music (so the effects volume and mute, which are the effects listener's gain, never touch
// music), 32 pooled sources handed out round robin within source groups, and a growable table
// of OpenAL buffers indexed by sound id. Everything runs on the main thread except buffer
// loads, which a background loader may also make; the buffer table therefore grows in fixed
// chunks that never move, so plays can read it without a lock.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/object.h"
#include "engine/platform/audio/interrupt_target.h"

namespace gx {
class GxArray;
}

namespace gxaudio {

class AuSoundSource;
class AuAsynchBufferLoader;

// Results of a play that did not start a sound.
constexpr uint32_t kAuResultMuted = 0xFEEDBAB;
constexpr uint32_t kAuResultNoSource = 0xFEEDFAC;

enum { kAuBufferEmpty = 0, kAuBufferLoaded = 1, kAuBufferFailed = 2 };

constexpr int kAuMaxSources = 32;

// Posted (no object) when a play fails while no OpenAL context is current.
extern const char* const kAuN_BadAlContext;
// Posted (no object), on the main thread, when a background load has finished.
extern const char* const kAuN_AsynchLoadComplete;

struct _bufferInfo {
    std::atomic<ALuint> bufferId{0};
    std::atomic<int> bufferState{kAuBufferEmpty};
    void* bufferData = nullptr;  // OpenAL keeps its own copy of the samples
    std::atomic<int> format{0};
    std::atomic<int> sizeInBytes{0};
    std::atomic<int> frequencyInHz{0};
};

struct _sourceInfo {
    bool usable = false;
    ALuint sourceId = 0;
    std::atomic<ALuint> attachedBufferId{0};
};

struct _sourceGroup {
    int nextIndex = 0;
    int currentIndex = 0;
    int totalSources = 0;
    bool silenced = false;
    bool nonInterruptible = false;
    std::vector<int> entries;  // source index * 2, plus 1 while an AuSoundSource holds it
};

class AuSoundEngine : public gx::GxObject, public AuAudioInterruptTarget {
public:
    // Records the mixer rate for engines initialised later; 44100 unless set.
    static void setMixerSampleRate(float rate);
    static float mixerSampleRate();

    // Opens the device through the process-wide opener (device_opener.h); an engine whose
    // device or context could not be made is not functioning and every operation is inert.
    AuSoundEngine();
    ~AuSoundEngine() override;

    bool loadBuffer(int soundId, const std::string& filePath);
    bool loadBufferFromData(int soundId, void* soundData, int format, int size, int freq);
    bool unloadBuffer(int soundId);
    bool validateBufferId(int soundId) const;
    float bufferDurationInSeconds(int soundId) const;
    int bufferSizeInBytes(int soundId) const;
    int bufferFrequencyInHertz(int soundId) const;
    // The number of entries in the buffer table.
    int bufferTotal() const { return bufferTotal_.load(std::memory_order_acquire); }
    int bufferState(int soundId) const;

    // The OpenAL name of the source now playing the sound, or kAuResultMuted/kAuResultNoSource.
    uint32_t playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    void resumeSound(ALuint sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();
    void stopSourceGroup(int sourceGroupId);

    // Counts of consecutive sources per group; numbers only (anything else counts as 0). False
    // when the counts are negative or need more sources than were generated.
    bool defineSourceGroups(gx::GxArray* counts);
    bool defineSourceGroups(const int* counts, int total);
    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    // Despite its name the flag silences the group: while it is set plays return kAuResultMuted.
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    bool sourceGroupEnabled(int sourceGroupId) const;
    uint64_t sourceGroupTotal() const { return groups_.size(); }
    int sourceTotal() const { return sourceTotal_; }

    // The effects volume: the effects listener's gain (the saved gain while muted).
    float masterGain() const;
    void setMasterGain(float gain);
    bool mute() const { return mute_; }
    void setMute(bool mute) override;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) override;

    // A source locked for the caller's use while the autoreleased object lives, or null.
    AuSoundSource* soundSourceForSound(int soundId, int sourceGroupId);

    ALCcontext* openALContext() const { return context_; }
    // The context music plays in, on the same device; null when not functioning.
    ALCcontext* musicContext() const { return musicContext_; }
    ALCdevice* openALDevice() const { return device_; }
    int lastErrorCode() const { return lastErrorCode_; }
    bool functioning() const { return functioning_; }
    bool getGainWorks() const { return getGainWorks_; }
    float asynchLoadProgress() const { return asynchLoadProgress_.load(); }
    void setAsynchLoadProgress(float progress) { asynchLoadProgress_.store(progress); }

    // Loads (sound id, path) pairs given as AuBufferLoadRequest objects on a background thread;
    // kAuN_AsynchLoadComplete is posted by deliverCompletedLoads once it is done.
    void loadBuffersAsynchronously(gx::GxArray* loadRequests);
    // Main thread, once per platform pass: posts the completions of finished background loads.
    void deliverCompletedLoads();
    // Called by the loader thread when it has finished.
    void asynchLoadFinished(AuAsynchBufferLoader* loader);

    // Steps that sound-source objects call.
    void _lockSource(int sourceIndex, bool lock);
    bool _soundSourceAttachToBuffer(AuSoundSource* source, int soundId);
    void _soundSourcePreRelease(AuSoundSource* source);
    int _getSourceIndexForSourceGroup(int sourceGroupId);
    const _sourceGroup* sourceGroup(int sourceGroupId) const;
    ALuint sourceIdAt(int sourceIndex) const;

private:
    bool _initOpenAL();
    void _generateSources();
    void _generateBuffers(int startIndex, int endIndex);
    bool _resizeBuffers(int increment);
    bool _setUpSourceGroups(const int* counts, int total);
    bool _redefineSourceGroups(const int* counts, int total);
    void _freeSourceGroups();
    void _testGetGain();
    _bufferInfo* entry(int soundId) const;

    static constexpr int kBufferChunk = 16;
    // The table stops growing at kMaxBufferChunks * kBufferChunk sound ids.
    static constexpr int kMaxBufferChunks = 4096;

    std::unique_ptr<_bufferInfo*[]> bufferChunks_;
    _sourceInfo sources_[kAuMaxSources];
    std::vector<_sourceGroup> groups_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    ALCcontext* musicContext_ = nullptr;
    float preMuteGain_ = 1.0f;
    std::recursive_mutex mutexBufferLoad_;
    bool mute_ = false;
    bool enabled_ = false;
    int lastErrorCode_ = AL_NO_ERROR;
    bool functioning_ = false;
    std::atomic<float> asynchLoadProgress_{0.0f};
    bool getGainWorks_ = false;
    int sourceTotal_ = 0;
    std::atomic<int> bufferTotal_{0};

    struct RunningLoad {
        AuAsynchBufferLoader* loader;
        std::thread thread;
        bool finished;
    };
    std::mutex loadsMutex_;
    std::vector<RunningLoad> runningLoads_;
};

}  // namespace gxaudio
