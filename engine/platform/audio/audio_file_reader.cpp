#include "engine/platform/audio/audio_file_reader.h"

#include <AL/al.h>
#include <sndfile.h>
#include <strings.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace gxaudio {

namespace {

// OpenAL takes buffer sizes as a signed int, so no block may be larger.
constexpr int64_t kMaxBlockBytes = INT_MAX;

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

// A zero-filled block of `bytes` (computed in 64 bits), or null when it is empty, too large
// for OpenAL or cannot be had.
void* allocateBlock(int64_t bytes) {
    if (bytes <= 0 || bytes > kMaxBlockBytes) return nullptr;
    return std::calloc(static_cast<size_t>(bytes), 1);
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

    const int64_t bytesPerFrame = static_cast<int64_t>(info.channels) * (bits / 8);
    const int64_t wanted = static_cast<int64_t>(info.frames) * bytesPerFrame;
    void* block = allocateBlock(wanted);
    if (block == nullptr) return nullptr;

    // The 16-bit samples are already in host order on a little-endian host, so reading them as
    // shorts is a plain copy; the 8-bit ones are taken byte for byte.
    int64_t readBytes = 0;
    if (bits == 16) {
        readBytes = sf_readf_short(file.get(), static_cast<short*>(block), info.frames) * bytesPerFrame;
    } else {
        readBytes = sf_read_raw(file.get(), block, wanted);
    }
    if (readBytes < 0) readBytes = 0;
    if (readBytes > wanted) readBytes = wanted;

    *size = static_cast<uint32_t>(readBytes);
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
    const int64_t bytes = static_cast<int64_t>(info.frames) * bytesPerFrame;
    void* block = allocateBlock(bytes);
    if (block == nullptr) return nullptr;

    const sf_count_t read = sf_readf_short(file.get(), static_cast<short*>(block), info.frames);
    if (read < 0 || sf_error(file.get()) != SF_ERR_NO_ERROR) {
        std::free(block);
        return nullptr;
    }
    // A short read leaves the zero-filled tail in place; the size stays that of the block.
    *size = static_cast<uint32_t>(bytes);
    *format = info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    *frequency = info.samplerate;
    return block;
}

}  // namespace gxaudio
