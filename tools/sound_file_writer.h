// Writes sound files for fixtures and asset tools through libsndfile: WAV, AIFF, AIFC and CAF
// at a chosen sample width, channel count and rate, from interleaved samples in -1..1.
#pragma once

#include <string>
#include <vector>

namespace kxtools {

struct SoundFileSpec {
    enum class Container { Wav, WavBigEndian, Aiff, Aifc, Caf };
    Container container = Container::Wav;
    int bitsPerSample = 16;  // 8, 16 or 24
    int channels = 1;
    int sampleRate = 44100;
};

// Writes the interleaved samples; false when libsndfile refuses the layout or the file.
bool writeSoundFile(const std::string& path, const SoundFileSpec& format, const std::vector<float>& samples);

// A sine of `frames` frames at `hz`, the same on every channel, interleaved.
std::vector<float> sineWave(int frames, int channels, int sampleRate, float hz, float amplitude);

}  // namespace kxtools
