/*
 * Drives effects playback through OpenAL: the constructor opens one device with an effects context
 * and a music context, fills a chunked buffer table and up to kAuMaxSources sources, and puts
 * every source into a single group. Sounds are loaded by id into the buffer table, either directly
 * or from background loader threads, under mutexBufferLoad_. They are played on sources picked
 * round robin within a group. Sources can also be lent out as locked AuSoundSource objects, whose
 * lock bit lives in the group entries. Background loads are tracked in runningLoads_ and must be
 * collected by calling deliverCompletedLoads from the main thread.
 */
#include "engine/platform/audio/sound_engine.h"

#include <cstdlib>

#include "engine/base/array.h"
#include "engine/base/double.h"
#include "engine/base/float.h"
#include "engine/base/integer.h"
#include "engine/base/notification_center.h"
#include "engine/platform/audio/asynch_buffer_loader.h"
#include "engine/platform/audio/audio_file_reader.h"
#include "engine/platform/audio/device_opener.h"
#include "engine/platform/audio/sound_source.h"
#include "engine/platform/audio/utilities.h"

namespace gxaudio {

const char* const kAuN_BadAlContext = "kAuN_BadAlContext";
const char* const kAuN_AsynchLoadComplete = "kAuN_AsynchLoadComplete";

namespace {

// Process-wide and shared by every engine; it is read only when an engine opens its device.
float gMixerSampleRate = 0.0f;
bool gMixerSampleRateSet = false;

constexpr int kInitialBufferTotal = 64;

}  // namespace

// Takes effect only for engines constructed afterwards, because the rate is passed to the device
// opener once, in _initOpenAL.
void AuSoundEngine::setMixerSampleRate(float rate) {
    gMixerSampleRate = rate;
    gMixerSampleRateSet = true;
}

float AuSoundEngine::mixerSampleRate() {
    return gMixerSampleRateSet ? gMixerSampleRate : 44100.0f;
}

// The chunk pointer array is value-initialised, so the chunks beyond the first kInitialBufferTotal
// / kBufferChunk (4) stay null until _resizeBuffers fills them. The destructor relies on this when
// it deletes every slot.
AuSoundEngine::AuSoundEngine() : bufferChunks_(new _bufferInfo*[kMaxBufferChunks]()) {
    for (int c = 0; c < kInitialBufferTotal / kBufferChunk; ++c)
        bufferChunks_[c] = new _bufferInfo[kBufferChunk];
    bufferTotal_.store(kInitialBufferTotal, std::memory_order_release);

    if (_initOpenAL()) {
        // Starts with one group that spans every generated source, so plays work before any call
        // to defineSourceGroups.
        const int all = sourceTotal_;
        _setUpSourceGroups(&all, 1);
        functioning_ = true;
        // Reads the listener gain while mute_ is still false, so the saved gain is the real
        // starting volume.
        preMuteGain_ = masterGain();
        mute_ = false;
        enabled_ = true;
        _testGetGain();
    } else {
        functioning_ = false;
    }
}

AuSoundEngine::~AuSoundEngine() {
    // Background loads use the context and the table; they finish before either goes.
    {
        std::vector<RunningLoad> loads;
        {
            std::lock_guard<std::mutex> lock(loadsMutex_);
            // The list is swapped out under the lock and joined outside it, so a loader thread
            // that is finishing can still take loadsMutex_ in asynchLoadFinished without
            // deadlocking the join.
            loads.swap(runningLoads_);
        }
        for (RunningLoad& load : loads) {
            if (load.thread.joinable()) load.thread.join();
            load.loader->release();
        }
    }
    if (functioning_) {
        stopAllSounds();
        _freeSourceGroups();
        for (int i = 0; i < sourceTotal_; ++i) {
            // Buffers are detached before the deletes below, because OpenAL will not delete a
            // buffer that a source still holds.
            alSourcei(sources_[i].sourceId, AL_BUFFER, 0);
            alDeleteSources(1, &sources_[i].sourceId);
        }
        const int total = bufferTotal();
        for (int i = 0; i < total; ++i) {
            ALuint name = entry(i)->bufferId.load();
            alDeleteBuffers(1, &name);
        }
        // Clears any error left by the deletes, so it does not surface in the next context that is
        // checked.
        alGetError();
    }
    for (int c = 0; c < kMaxBufferChunks; ++c) delete[] bufferChunks_[c];
    if (musicContext_ != nullptr) alcDestroyContext(musicContext_);
    if (context_ != nullptr) {
        // Unsets the effects context first if it is current, so no current context is left
        // pointing at a destroyed one.
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_ != nullptr) alcCloseDevice(device_);
}

// Entries never move because they live in fixed chunks. For example, sound id 37 with kBufferChunk
// 16 is chunk 2, slot 5. The caller must keep soundId below bufferTotal(), since chunks past that
// point may be null.
_bufferInfo* AuSoundEngine::entry(int soundId) const {
    return &bufferChunks_[soundId / kBufferChunk][soundId % kBufferChunk];
}

bool AuSoundEngine::_initOpenAL() {
    context_ = nullptr;
    const float rate = mixerSampleRate();
    // Latches the default of 44100, so later calls to mixerSampleRate report the rate the device
    // was actually opened with.
    if (!gMixerSampleRateSet) setMixerSampleRate(rate);

    AuOutputDevice out = auDeviceOpener()(static_cast<int>(rate));
    if (out.device == nullptr) return false;
    device_ = out.device;
    // An empty attribute list is passed as null, so the context is created with OpenAL's defaults.
    const ALCint* attributes = out.contextAttributes.empty() ? nullptr : out.contextAttributes.data();
    context_ = alcCreateContext(device_, attributes);
    if (context_ == nullptr) {
        // A device without a context cannot play anything: treated as not functioning rather
        // than reporting success with no buffers or sources.
        alcCloseDevice(device_);
        device_ = nullptr;
        return false;
    }
    // The music context is created on the same device, so music keeps its own listener gain.
    musicContext_ = alcCreateContext(device_, attributes);
    // The effects context must be current before the buffers and sources are generated, because
    // they belong to that context.
    alcMakeContextCurrent(context_);
    _generateBuffers(0, bufferTotal() - 1);
    _generateSources();
    // Discards any error from generation; per-entry failures were already recorded in the buffer
    // states and source flags.
    alGetError();
    return true;
}

void AuSoundEngine::_generateSources() {
    sourceTotal_ = 0;
    // Stops at the first source that cannot be generated or reset. sourceTotal_ then counts only
    // the usable sources at the front of sources_, and every index at or after it is marked
    // unusable.
    while (sourceTotal_ < kAuMaxSources) {
        _sourceInfo& info = sources_[sourceTotal_];
        alGetError();
        alGenSources(1, &info.sourceId);
        if (alGetError() != AL_NO_ERROR) {
            info.usable = false;
            break;
        }
        alSourcei(info.sourceId, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &info.sourceId);
            info.usable = false;
            break;
        }
        info.usable = true;
        ++sourceTotal_;
    }
    for (int i = sourceTotal_; i < kAuMaxSources; ++i) sources_[i].usable = false;
}

// The range is inclusive at both ends. An entry whose name could not be generated is marked
// kAuBufferFailed rather than empty, so validateBufferId never accepts it.
void AuSoundEngine::_generateBuffers(int startIndex, int endIndex) {
    alGetError();
    for (int i = startIndex; i <= endIndex; ++i) {
        _bufferInfo* info = entry(i);
        ALuint name = 0;
        alGenBuffers(1, &name);
        info->bufferId.store(name);
        info->bufferData = nullptr;
        info->bufferState.store(alGetError() != AL_NO_ERROR ? kAuBufferFailed : kAuBufferEmpty);
    }
}

bool AuSoundEngine::_resizeBuffers(int increment) {
    const int oldTotal = bufferTotal();
    const int newTotal = oldTotal + increment;
    // Growth must be a positive whole number of chunks and must stay within the table's capacity
    // of kMaxBufferChunks * kBufferChunk (65536) ids. Otherwise the table is left unchanged.
    if (increment <= 0 || increment % kBufferChunk != 0 || newTotal > kMaxBufferChunks * kBufferChunk)
        return false;
    // New chunks are filled in before the larger total is published; existing entries never
    // move, so a play reading the table meanwhile sees either total safely.
    for (int c = oldTotal / kBufferChunk; c < newTotal / kBufferChunk; ++c)
        bufferChunks_[c] = new _bufferInfo[kBufferChunk];
    _generateBuffers(oldTotal, newTotal - 1);
    bufferTotal_.store(newTotal, std::memory_order_release);
    return true;
}

// Sets the gain to 0 and then 0.7 on source 0 and reads it back, recording whether gain queries
// echo what was set. Source 0 is left at 0.7.
void AuSoundEngine::_testGetGain() {
    if (sourceTotal_ == 0) return;
    const ALuint source = sources_[0].sourceId;
    alSourcef(source, AL_GAIN, 0.0f);
    alSourcef(source, AL_GAIN, 0.7f);
    ALfloat value = 0.0f;
    alGetSourcef(source, AL_GAIN, &value);
    // An exact float comparison is used here, because the same float literal is both written and
    // read back.
    getGainWorks_ = value == 0.7f;
    alGetError();
}

// An empty path fails without touching the table.
bool AuSoundEngine::loadBuffer(int soundId, const std::string& filePath) {
    if (filePath.empty()) return false;
    const std::string path = AuUtilities::fullPathFromRelativePath(filePath);
    uint32_t size = 0;
    int format = 0;
    int frequency = 0;
    void* data = AuReadAudioFileData(path, &size, &format, &frequency);
    // A null result from the reader still goes through loadBufferFromData, which marks the entry
    // kAuBufferFailed.
    const bool ok = loadBufferFromData(soundId, data, format, static_cast<int>(size), frequency);
    // The samples can be freed right away because alBufferData copies them into OpenAL.
    std::free(data);
    return ok;
}

bool AuSoundEngine::loadBufferFromData(int soundId, void* soundData, int format, int size, int freq) {
    // The mutex is recursive because a reload calls unloadBuffer, which takes the same lock on the
    // same thread.
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    if (soundId < 0 || !functioning_) return false;
    const int total = bufferTotal();
    if (soundId >= total) {
        // Grows by enough whole chunks to cover soundId. For example, with a total of 64 and
        // soundId 95: (31 / 16 + 1) * 16 = 32, so the new total is 96.
        const int increment = ((soundId - total) / kBufferChunk + 1) * kBufferChunk;
        if (!_resizeBuffers(increment)) return false;
    }
    _bufferInfo* info = entry(soundId);
    if (soundData == nullptr) {
        info->bufferState.store(kAuBufferFailed);
        return false;
    }
    // An entry that is loaded or failed is unloaded first. Unloading gives it a fresh buffer name,
    // and alBufferData below then targets that new name.
    if (info->bufferState.load() != kAuBufferEmpty && !unloadBuffer(soundId)) return false;

    alGetError();
    alBufferData(info->bufferId.load(), format, soundData, size, freq);
    // The error is saved in lastErrorCode_ so callers can inspect why a load failed.
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ != AL_NO_ERROR) {
        info->bufferState.store(kAuBufferFailed);
        return false;
    }
    info->format.store(format);
    info->sizeInBytes.store(size);
    info->frequencyInHz.store(freq);
    info->bufferState.store(kAuBufferLoaded);
    return true;
}

bool AuSoundEngine::unloadBuffer(int soundId) {
    std::lock_guard<std::recursive_mutex> lock(mutexBufferLoad_);
    // Ids outside the table are refused, and no entry is created for them.
    if (soundId < 0 || soundId >= bufferTotal() || !functioning_) return false;
    _bufferInfo* info = entry(soundId);
    const ALuint name = info->bufferId.load();

    // OpenAL refuses to delete a buffer that any source holds, so detach it from every source
    // that holds it, whether or not the play that attached it succeeded.
    for (int i = 0; i < sourceTotal_; ++i) {
        _sourceInfo& source = sources_[i];
        ALint held = 0;
        alGetSourcei(source.sourceId, AL_BUFFER, &held);
        // A source is detached if either the engine's record or OpenAL's own report says it holds
        // this buffer.
        if (source.attachedBufferId.load() != name && static_cast<ALuint>(held) != name) continue;
        alSourceStop(source.sourceId);
        alSourcei(source.sourceId, AL_BUFFER, 0);
        lastErrorCode_ = alGetError();
        if (lastErrorCode_ == AL_NO_ERROR) source.attachedBufferId.store(0);
    }
    alGetError();
    ALuint deleted = name;
    alDeleteBuffers(1, &deleted);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ != AL_NO_ERROR) {
        info->bufferState.store(kAuBufferFailed);
        return false;
    }
    // A fresh name is generated so the slot can be loaded again. The id is stored even on failure,
    // with the entry marked failed.
    ALuint fresh = 0;
    alGenBuffers(1, &fresh);
    lastErrorCode_ = alGetError();
    info->bufferId.store(fresh);
    if (lastErrorCode_ != AL_NO_ERROR) {
        info->bufferState.store(kAuBufferFailed);
        return false;
    }
    info->bufferState.store(kAuBufferEmpty);
    return true;
}

int AuSoundEngine::bufferState(int soundId) const {
    // An id outside the table reports kAuBufferFailed, not empty.
    if (soundId < 0 || soundId >= bufferTotal()) return kAuBufferFailed;
    return entry(soundId)->bufferState.load();
}

bool AuSoundEngine::validateBufferId(int soundId) const {
    return soundId >= 0 && soundId < bufferTotal() && entry(soundId)->bufferState.load() == kAuBufferLoaded;
}

// Returns -1 for an id that is not loaded. The factor is one over the bytes per frame. For
// example, 88200 bytes of STEREO16 at 44100 Hz gives 0.25 * 88200 / 44100 = 0.5 s. A format not
// listed gives a duration of 0.
float AuSoundEngine::bufferDurationInSeconds(int soundId) const {
    if (!validateBufferId(soundId)) return -1.0f;
    const _bufferInfo* info = entry(soundId);
    float factor = 0.0f;
    switch (info->format.load()) {
        case AL_FORMAT_MONO8:
            factor = 1.0f;
            break;
        case AL_FORMAT_MONO16:
        case AL_FORMAT_STEREO8:
            factor = 0.5f;
            break;
        case AL_FORMAT_STEREO16:
            factor = 0.25f;
            break;
        default:
            break;
    }
    const int frequency = info->frequencyInHz.load();
    if (frequency <= 0) return 0.0f;
    return factor * static_cast<float>(info->sizeInBytes.load()) / static_cast<float>(frequency);
}

int AuSoundEngine::bufferSizeInBytes(int soundId) const {
    return validateBufferId(soundId) ? entry(soundId)->sizeInBytes.load() : -1;
}

int AuSoundEngine::bufferFrequencyInHertz(int soundId) const {
    return validateBufferId(soundId) ? entry(soundId)->frequencyInHz.load() : -1;
}

// Groups take consecutive source ranges. For example, counts {4, 2} give group 0 the entries 0, 2,
// 4, 6 (sources 0 to 3) and group 1 the entries 8, 10 (sources 4 and 5). Each entry is the index
// shifted left, which leaves the low bit clear (unlocked).
bool AuSoundEngine::_setUpSourceGroups(const int* counts, int total) {
    groups_.clear();
    groups_.resize(static_cast<size_t>(total));
    int first = 0;
    for (int g = 0; g < total; ++g) {
        _sourceGroup& group = groups_[g];
        group.totalSources = counts[g];
        group.entries.resize(static_cast<size_t>(counts[g]));
        for (int j = 0; j < counts[g]; ++j) group.entries[j] = (first + j) * 2;
        first += counts[g];
    }
    return true;
}

void AuSoundEngine::_freeSourceGroups() {
    groups_.clear();
}

bool AuSoundEngine::_redefineSourceGroups(const int* counts, int total) {
    // Sounds are stopped before the groups are rebuilt, because the rebuild clears every lock bit
    // and every round-robin position.
    stopAllSounds();
    _freeSourceGroups();
    return _setUpSourceGroups(counts, total);
}

bool AuSoundEngine::defineSourceGroups(const int* counts, int total) {
    // A total of 0 is accepted, and counts may then be null. That leaves no groups, so every play
    // returns kAuResultNoSource.
    if (!functioning_ || total < 0 || (total > 0 && counts == nullptr)) return false;
    int sum = 0;
    for (int g = 0; g < total; ++g) {
        if (counts[g] < 0) return false;
        sum += counts[g];
        // The running sum is checked on each step, so a group can never reach past the sources
        // that were actually generated.
        if (sum > sourceTotal_) return false;
    }
    return _redefineSourceGroups(counts, total);
}

bool AuSoundEngine::defineSourceGroups(gx::GxArray* counts) {
    if (counts == nullptr) return false;
    std::vector<int> values;
    for (uint32_t i = 0; i < counts->count(); ++i) {
        gx::GxObject* element = counts->objectAtIndex(i);
        int value = 0;
        if (auto* integer = dynamic_cast<gx::GxInteger*>(element)) {
            value = integer->getValue();
        } else if (auto* real = dynamic_cast<gx::GxFloat*>(element)) {
            // Float and double counts are truncated toward zero, so a count of 2.9 becomes 2.
            value = static_cast<int>(real->getValue());
        } else if (auto* wide = dynamic_cast<gx::GxDouble*>(element)) {
            value = static_cast<int>(wide->getValue());
        }
        values.push_back(value);
    }
    return defineSourceGroups(values.data(), static_cast<int>(values.size()));
}

const _sourceGroup* AuSoundEngine::sourceGroup(int sourceGroupId) const {
    if (sourceGroupId < 0 || static_cast<size_t>(sourceGroupId) >= groups_.size()) return nullptr;
    return &groups_[sourceGroupId];
}

ALuint AuSoundEngine::sourceIdAt(int sourceIndex) const {
    return sourceIndex >= 0 && sourceIndex < sourceTotal_ ? sources_[sourceIndex].sourceId : 0;
}

void AuSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible) {
    if (sourceGroup(sourceGroupId) == nullptr) return;
    groups_[sourceGroupId].nonInterruptible = isNonInterruptible;
}

void AuSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabled) {
    if (sourceGroup(sourceGroupId) == nullptr) return;
    groups_[sourceGroupId].silenced = enabled;
    if (enabled) stopSourceGroup(sourceGroupId);
}

bool AuSoundEngine::sourceGroupEnabled(int sourceGroupId) const {
    const _sourceGroup* group = sourceGroup(sourceGroupId);
    return group != nullptr && group->silenced;
}

// Scans the group once, starting from nextIndex and wrapping. Locked entries (low bit set) are
// skipped, and in a non-interruptible group so are sources that are playing. For example, with 3
// entries, nextIndex 2 and entry 2 locked, the scan picks entry 0 and sets nextIndex to 1.
int AuSoundEngine::_getSourceIndexForSourceGroup(int sourceGroupId) {
    if (sourceGroup(sourceGroupId) == nullptr) return static_cast<int>(kAuResultNoSource);
    _sourceGroup& group = groups_[sourceGroupId];
    if (group.totalSources <= 0) return static_cast<int>(kAuResultNoSource);
    if (group.nextIndex < 0 || group.nextIndex >= group.totalSources) group.nextIndex = 0;

    int i = group.nextIndex;
    group.currentIndex = i;
    do {
        const int value = group.entries[i];
        if ((value & 1) == 0) {
            const int sourceIndex = value >> 1;
            bool take = true;
            if (group.nonInterruptible) {
                ALint state = AL_INITIAL;
                alGetSourcei(sources_[sourceIndex].sourceId, AL_SOURCE_STATE, &state);
                take = state != AL_PLAYING;
            }
            if (take) {
                group.nextIndex = i + 1 >= group.totalSources ? 0 : i + 1;
                return sourceIndex;
            }
        }
        i = i + 1 >= group.totalSources ? 0 : i + 1;
        group.currentIndex = i;
    } while (i != group.nextIndex);
    return static_cast<int>(kAuResultNoSource);
}

uint32_t AuSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain,
                                  bool loop) {
    // A disabled or non-functioning engine, or a sound id that is not loaded, all report
    // kAuResultMuted rather than an error.
    if (!enabled_ || !functioning_ || !validateBufferId(soundId)) return kAuResultMuted;
    const _sourceGroup* group = sourceGroup(sourceGroupId);
    if (group == nullptr) return kAuResultNoSource;
    if (group->silenced) return kAuResultMuted;

    const int sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex == static_cast<int>(kAuResultNoSource)) return kAuResultNoSource;
    _sourceInfo& source = sources_[sourceIndex];
    const ALuint sourceId = source.sourceId;
    const ALuint bufferName = entry(soundId)->bufferId.load();

    alGetError();
    ALint state = AL_INITIAL;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // A paused source refuses a new buffer just as a playing one does, and would go on with
    // the old sound; both are stopped first.
    if (state == AL_PLAYING || state == AL_PAUSED) alSourceStop(sourceId);

    alSourcei(sourceId, AL_BUFFER, static_cast<ALint>(bufferName));
    // Recorded as soon as the source holds the buffer, so that unloading can detach it even
    // when the play below fails.
    if (alGetError() == AL_NO_ERROR) source.attachedBufferId.store(bufferName);
    alSourcef(sourceId, AL_PITCH, pitch);
    alSourcei(sourceId, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(sourceId, AL_GAIN, gain);
    // Pan is carried as the source's x position, with y and z at zero.
    alSource3f(sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    alGetError();
    alSourcePlay(sourceId);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ == AL_NO_ERROR) {
        source.attachedBufferId.store(bufferName);
        return sourceId;
    }
    // When no context is current, observers are told through the notification, because the failure
    // then lies in the context rather than in this sound.
    if (alcGetCurrentContext() == nullptr)
        gx::GxNotificationCenter::sharedNotificationCenter()->postNotification(kAuN_BadAlContext);
    return kAuResultNoSource;
}

void AuSoundEngine::stopSound(ALuint sourceId) {
    if (!functioning_) return;
    alSourceStop(sourceId);
    alGetError();
}

void AuSoundEngine::pauseSound(ALuint sourceId) {
    if (!functioning_) return;
    alSourcePause(sourceId);
    alGetError();
}

// Only paused sources are restarted; a stopped or initial source stays silent.
void AuSoundEngine::resumeSound(ALuint sourceId) {
    if (!functioning_) return;
    ALint state = AL_INITIAL;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) alSourcePlay(sourceId);
    alGetError();
}

void AuSoundEngine::stopAllSounds() {
    if (!functioning_) return;
    for (int i = 0; i < sourceTotal_; ++i) alSourceStop(sources_[i].sourceId);
    alGetError();
}

void AuSoundEngine::pauseAllSounds() {
    if (!functioning_) return;
    for (int i = 0; i < sourceTotal_; ++i) alSourcePause(sources_[i].sourceId);
    alGetError();
}

void AuSoundEngine::resumeAllSounds() {
    // Sources that are stopped or were never started are left untouched, so sounds that have
    // already finished do not replay.
    if (!functioning_) return;
    for (int i = 0; i < sourceTotal_; ++i) {
        ALint state = AL_INITIAL;
        alGetSourcei(sources_[i].sourceId, AL_SOURCE_STATE, &state);
        if (state == AL_PAUSED) alSourcePlay(sources_[i].sourceId);
    }
    alGetError();
}

void AuSoundEngine::stopSourceGroup(int sourceGroupId) {
    if (!functioning_ || sourceGroup(sourceGroupId) == nullptr) return;
    // Shifting right strips the lock bit, so sources lent out as AuSoundSource objects are stopped
    // too.
    for (int value : groups_[sourceGroupId].entries) alSourceStop(sources_[value >> 1].sourceId);
    alGetError();
}

float AuSoundEngine::masterGain() const {
    // While muted the listener gain is 0, so the saved gain is reported instead.
    if (mute_) return preMuteGain_;
    ALfloat gain = 1.0f;
    if (functioning_) {
        alGetListenerf(AL_GAIN, &gain);
        alGetError();
    }
    return gain;
}

void AuSoundEngine::setMasterGain(float gain) {
    // While muted, only the saved gain changes; it is applied when mute is lifted.
    if (mute_) {
        preMuteGain_ = gain;
        return;
    }
    if (!functioning_) return;
    alListenerf(AL_GAIN, gain);
    alGetError();
}

void AuSoundEngine::setMute(bool mute) {
    if (mute == mute_) return;
    if (mute) {
        // The gain is read before mute_ is set, so masterGain returns the listener's current value
        // and not the saved one.
        preMuteGain_ = masterGain();
        if (functioning_) alListenerf(AL_GAIN, 0.0f);
        mute_ = true;
    } else {
        mute_ = false;
        if (functioning_) alListenerf(AL_GAIN, preMuteGain_);
    }
    if (functioning_) alGetError();
}

// Disabling stops every sound, and while disabled playSound returns kAuResultMuted.
void AuSoundEngine::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) stopAllSounds();
}

// Sets or clears the low bit on the first entry found for the source, then stops. Each source
// index appears in at most one entry, because groups cover disjoint ranges.
void AuSoundEngine::_lockSource(int sourceIndex, bool lock) {
    for (_sourceGroup& group : groups_) {
        for (int& value : group.entries) {
            if ((value >> 1) != sourceIndex) continue;
            value = lock ? (value | 1) : (value & ~1);
            return;
        }
    }
}

bool AuSoundEngine::_soundSourceAttachToBuffer(AuSoundSource* source, int soundId) {
    // Only the id's range is checked, not that its buffer is loaded.
    if (!functioning_ || soundId < 0 || soundId >= bufferTotal()) return false;
    const ALuint sourceId = source->sourceId();
    ALint state = AL_INITIAL;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) alSourceStop(sourceId);
    alGetError();
    const ALuint bufferName = entry(soundId)->bufferId.load();
    alSourcei(sourceId, AL_BUFFER, static_cast<ALint>(bufferName));
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        lastErrorCode_ = error;
        return false;
    }
    // The attachment is recorded so that unloadBuffer detaches this source before deleting the
    // buffer.
    sources_[source->sourceIndex()].attachedBufferId.store(bufferName);
    source->_setAttachedSoundId(soundId);
    return true;
}

void AuSoundEngine::_soundSourcePreRelease(AuSoundSource* source) {
    _lockSource(static_cast<int>(source->sourceIndex()), false);
}

AuSoundSource* AuSoundEngine::soundSourceForSound(int soundId, int sourceGroupId) {
    if (!functioning_) return nullptr;
    const int sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex == static_cast<int>(kAuResultNoSource)) return nullptr;
    // The source is locked before the attach, so the round robin cannot hand it to a play. On
    // failure, release runs the object's destructor, which unlocks it through
    // _soundSourcePreRelease.
    auto* source = new AuSoundSource(sources_[sourceIndex].sourceId, sourceIndex, this);
    _lockSource(sourceIndex, true);
    if (!_soundSourceAttachToBuffer(source, soundId)) {
        source->release();
        return nullptr;
    }
    // The shared source may still carry a previous play's settings, so neutral values are applied.
    source->setPitch(1.0f);
    source->setPan(0.0f);
    source->setGain(1.0f);
    source->setLooping(false);
    source->autorelease();
    return source;
}

void AuSoundEngine::loadBuffersAsynchronously(gx::GxArray* loadRequests) {
    if (loadRequests == nullptr) return;
    // The lock is held until the thread has been stored, so a loader that finishes at once blocks
    // in asynchLoadFinished until its entry exists.
    std::lock_guard<std::mutex> lock(loadsMutex_);
    asynchLoadProgress_.store(0.0f);
    auto* loader = new AuAsynchBufferLoader(loadRequests, this);
    runningLoads_.push_back(RunningLoad{loader, std::thread(), false});
    runningLoads_.back().thread = std::thread([loader] { loader->main(); });
}

// Only marks the entry as finished. The loader's own thread cannot join itself, so joining and
// releasing are left to deliverCompletedLoads.
void AuSoundEngine::asynchLoadFinished(AuAsynchBufferLoader* loader) {
    std::lock_guard<std::mutex> lock(loadsMutex_);
    for (RunningLoad& load : runningLoads_)
        if (load.loader == loader) load.finished = true;
}

// Finished loads are moved out under the lock, then joined, released and announced outside it.
// Each finished load posts one kAuN_AsynchLoadComplete.
void AuSoundEngine::deliverCompletedLoads() {
    std::vector<RunningLoad> done;
    {
        std::lock_guard<std::mutex> lock(loadsMutex_);
        for (auto it = runningLoads_.begin(); it != runningLoads_.end();) {
            if (it->finished) {
                done.push_back(std::move(*it));
                it = runningLoads_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (RunningLoad& load : done) {
        load.thread.join();
        load.loader->release();
        gx::GxNotificationCenter::sharedNotificationCenter()->postNotification(kAuN_AsynchLoadComplete);
    }
}

}  // namespace gxaudio
