/*
 * Maps a SoundFileSpec to a libsndfile format code, checks that libsndfile accepts it, and writes
 * the samples as floats, which libsndfile converts to the chosen integer width. sineWave builds
 * the test signal that writeSoundFile is usually given.
 */
#include "tools/sound_file_writer.h"

#include <sndfile.h>

#include <cmath>

namespace kxtools {

namespace {

// Any width other than 8 or 24 falls back to 16-bit, so a spec asking for 32 bits writes a 16-bit
// file.
int subtypeFor(const SoundFileSpec& format) {
    switch (format.bitsPerSample) {
        case 8:
            // WAV, of either byte order, stores 8-bit samples unsigned; the other containers signed.
            return format.container == SoundFileSpec::Container::Wav ||
                           format.container == SoundFileSpec::Container::WavBigEndian
                       ? SF_FORMAT_PCM_U8
                       : SF_FORMAT_PCM_S8;
        case 24:
            return SF_FORMAT_PCM_24;
        default:
            return SF_FORMAT_PCM_16;
    }
}

int majorFor(SoundFileSpec::Container container) {
    switch (container) {
        case SoundFileSpec::Container::Wav:
            // SF_ENDIAN_FILE keeps the container's own byte order, which is little-endian for WAV.
            return SF_FORMAT_WAV | SF_ENDIAN_FILE;
        case SoundFileSpec::Container::WavBigEndian:
            return SF_FORMAT_WAV | SF_ENDIAN_BIG;
        case SoundFileSpec::Container::Aiff:
            return SF_FORMAT_AIFF;
        case SoundFileSpec::Container::Aifc:
            // Little-endian AIFF can only be written as AIFC ('sowt').
            return SF_FORMAT_AIFF | SF_ENDIAN_LITTLE;
        case SoundFileSpec::Container::Caf:
            return SF_FORMAT_CAF;
    }
    // Reached only for a Container value outside the enum.
    return SF_FORMAT_WAV;
}

}  // namespace

bool writeSoundFile(const std::string& path, const SoundFileSpec& format, const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = format.sampleRate;
    info.channels = format.channels;
    info.format = majorFor(format.container) | subtypeFor(format);
    // Refuses an impossible layout before any file is created.
    if (!sf_format_check(&info)) return false;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    // Integer division: a trailing partial frame is dropped, so 7 samples on 2 channels write 3
    // frames.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / format.channels;
    const bool ok = sf_writef_float(file, samples.data(), frames) == frames;
    // The file is closed even after a short write; the result is true only when both the write and
    // the close succeeded.
    return sf_close(file) == 0 && ok;
}

std::vector<float> sineWave(int frames, int channels, int sampleRate, float hz, float amplitude) {
    std::vector<float> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        // The phase comes straight from the frame index, so 441 Hz at 44100 Hz repeats every 100
        // frames.
        const float v = amplitude * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / sampleRate);
        for (int c = 0; c < channels; ++c) samples[static_cast<size_t>(i) * channels + c] = v;
    }
    return samples;
}

}  // namespace kxtools
