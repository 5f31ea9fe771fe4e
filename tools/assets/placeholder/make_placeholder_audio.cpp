// Writes the placeholder sounds the first scene plays until the game's own assets exist:
// a looping music bed ("menu.aifc") and a short start chime ("start.caf"), into the folder
// given on the command line (the resource bundle next to the game binary).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/sound_file_writer.h"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// A soft major chord that fades in and out over the loop so the seam is silent.
std::vector<float> musicBed(double seconds) {
    const int frames = static_cast<int>(seconds * kRate);
    const double notes[] = {220.0, 277.18, 329.63};
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double envelope = std::sin(kPi * i / frames);
        double v = 0;
        for (double hz : notes) v += std::sin(2 * kPi * hz * t);
        const float s = static_cast<float>(0.12 * envelope * v);
        out[2 * i] = s;
        out[2 * i + 1] = s;
    }
    return out;
}

std::vector<float> chime(double seconds) {
    const int frames = static_cast<int>(seconds * kRate);
    std::vector<float> out(frames);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>(0.5 * std::exp(-6.0 * t) *
                                    (std::sin(2 * kPi * 880.0 * t) + 0.5 * std::sin(2 * kPi * 1320.0 * t)));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    kxtools::SoundFileSpec music;
    music.container = kxtools::SoundFileSpec::Container::Aifc;
    music.channels = 2;
    music.sampleRate = kRate;
    kxtools::SoundFileSpec effect;
    effect.container = kxtools::SoundFileSpec::Container::Caf;
    effect.sampleRate = kRate;
    if (!kxtools::writeSoundFile(dir + "/menu.aifc", music, musicBed(4.0)) ||
        !kxtools::writeSoundFile(dir + "/start.caf", effect, chime(0.6))) {
        std::fprintf(stderr, "could not write the placeholder sounds into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
