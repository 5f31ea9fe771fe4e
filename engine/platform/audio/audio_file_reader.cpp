#include "engine/platform/audio/audio_file_reader.h"

#include <AL/al.h>
#include <sndfile.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/log.h"

namespace gxaudio {

namespace {

// A sound read whole into memory is a short effect; a file that decodes to more than this
// (about six minutes of CD-quality stereo) is refused rather than allowed to eat memory.
constexpr int64_t kMaxSoundBytes = 64 << 20;
// Frames decoded per read; the block grows with what the file really holds, never with the
// frame count its header announces (which may be false, or unknown).
constexpr sf_count_t kFramesPerRead = 16384;

class SoundFile {
public:
    explicit SoundFile(const std::string& path) { file_ = sf_open(path.c_str(), SFM_READ, &info_); }
    ~SoundFile() {
        if (file_ != nullptr) sf_close(file_);
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    SNDFILE* get() const { return file_; }
    const SF_INFO& info() const { return info_; }

private:
    SF_INFO info_{};
    SNDFILE* file_ = nullptr;
};

bool isLittleEndianContainer(int format) {
    const int endian = format & SF_FORMAT_ENDMASK;
    if (endian == SF_ENDIAN_BIG) return false;
    if (endian == SF_ENDIAN_LITTLE) return true;
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_W64:
        case SF_FORMAT_RF64:
            return true;
        default:
            return false;
    }
}

// Reads frames with `read(destination, frames)` (which returns the frames it got, 0 at the
// end) until the end of the file, into one malloc'd block of exactly the bytes read. Null when
// nothing was read, memory runs out, or the sound is longer than the cap.
template <typename Read>
void* readAllFrames(const std::string& path, int64_t bytesPerFrame, Read read, int64_t* bytesRead) {
    const int64_t chunkBytes = kFramesPerRead * bytesPerFrame;
    char* block = nullptr;
    int64_t capacity = 0;
    int64_t used = 0;
    for (;;) {
        if (used + chunkBytes > capacity) {
            const int64_t grown =
                std::min(std::max(capacity * 2, used + chunkBytes), kMaxSoundBytes + chunkBytes);
            char* bigger = static_cast<char*>(std::realloc(block, static_cast<size_t>(grown)));
            if (bigger == nullptr) break;
            block = bigger;
            capacity = grown;
        }
        const sf_count_t got = read(block + used, kFramesPerRead);
        if (got <= 0) break;
        used += got * bytesPerFrame;
        if (used > kMaxSoundBytes) {
            gx::GxLog("sound %s is longer than %lld bytes of samples; not loaded", path.c_str(),
                      static_cast<long long>(kMaxSoundBytes));
            used = 0;
            break;
        }
    }
    if (used == 0) {
        std::free(block);
        return nullptr;
    }
    *bytesRead = used;
    void* fitted = std::realloc(block, static_cast<size_t>(used));
    return fitted != nullptr ? fitted : block;
}

}  // namespace

std::string auPathExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return "";
    return name.substr(dot + 1);
}

void* AuReadAudioFileData(const std::string& path, uint32_t* size, int* format, int* frequency) {
    const std::string ext = auPathExtension(path);
    if (ext.empty() || strcasecmp(ext.c_str(), "wav") == 0)
        return AuReadLinearPCMAudioData(path, size, format, frequency);
    return AuDecodeAudioData(path, size, format, frequency);
}

void* AuReadLinearPCMAudioData(const std::string& path, uint32_t* size, int* format, int* frequency) {
    SoundFile file(path);
    if (file.get() == nullptr) return nullptr;
    const SF_INFO& info = file.info();
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    if (info.channels < 1 || info.channels > 2) return nullptr;
    int bits = 0;
    if (subtype == SF_FORMAT_PCM_U8) {
        bits = 8;  // the unsigned 8-bit samples OpenAL expects
    } else if (subtype == SF_FORMAT_PCM_16 && isLittleEndianContainer(info.format)) {
        bits = 16;
    } else {
        return nullptr;  // not little-endian 8/16-bit linear PCM: rejected, never converted
    }

    // The 16-bit samples are already in host order on a little-endian host, so reading them as
    // shorts is a plain copy; the 8-bit ones are taken byte for byte.
    const int64_t bytesPerFrame = static_cast<int64_t>(info.channels) * (bits / 8);
    SNDFILE* sound = file.get();
    int64_t bytes = 0;
    void* block = readAllFrames(
        path, bytesPerFrame,
        [&](char* to, sf_count_t frames) -> sf_count_t {
            if (bits == 16) return sf_readf_short(sound, reinterpret_cast<short*>(to), frames);
            return sf_read_raw(sound, to, frames * bytesPerFrame) / bytesPerFrame;
        },
        &bytes);
    if (block == nullptr) return nullptr;

    *size = static_cast<uint32_t>(bytes);
    *format = AL_FORMAT_MONO8 + (info.channels > 1 ? 2 : 0) + (bits == 16 ? 1 : 0);
    *frequency = info.samplerate;
    return block;
}

void* AuDecodeAudioData(const std::string& path, uint32_t* size, int* format, int* frequency) {
    SoundFile file(path);
    if (file.get() == nullptr) return nullptr;
    const SF_INFO& info = file.info();
    if (info.channels < 1 || info.channels > 2) return nullptr;

    const int64_t bytesPerFrame = 2 * static_cast<int64_t>(info.channels);
    SNDFILE* sound = file.get();
    int64_t bytes = 0;
    void* block = readAllFrames(
        path, bytesPerFrame,
        [&](char* to, sf_count_t frames) {
            return sf_readf_short(sound, reinterpret_cast<short*>(to), frames);
        },
        &bytes);
    if (block == nullptr) return nullptr;
    if (sf_error(sound) != SF_ERR_NO_ERROR) {
        std::free(block);
        return nullptr;
    }
    *size = static_cast<uint32_t>(bytes);
    *format = info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    *frequency = info.samplerate;
    return block;
}

}  // namespace gxaudio
