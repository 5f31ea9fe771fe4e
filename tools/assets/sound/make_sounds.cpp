// Writes the game's sound effects ("<name>.caf", mono) and music loops ("<name>.aifc",
// stereo) into the folder given on the command line: the root of the resource bundle, where
// the engine finds sounds by bare name.
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tools/assets/sound/effects.h"
#include "tools/assets/sound/music.h"
#include "tools/sound_file_writer.h"

namespace {

bool write(const std::string& path, kxtools::SoundFileSpec::Container container, int channels,
           kxsynth::Samples samples) {
    for (float& s : samples) s = std::max(-1.0f, std::min(1.0f, s));
    kxtools::SoundFileSpec spec;
    spec.container = container;
    spec.channels = channels;
    spec.sampleRate = kxsynth::kRate;
    spec.bitsPerSample = 16;
    if (samples.empty() || !kxtools::writeSoundFile(path, spec, samples)) {
        std::fprintf(stderr, "make_sounds: could not write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    using Container = kxtools::SoundFileSpec::Container;

    // The music loops take most of the time: each renders on its own thread while this one
    // writes the effects. Every piece is computed alone, so the bytes do not depend on timing.
    const std::vector<std::string>& songs = kxsynth::musicNames();
    std::vector<kxsynth::Samples> music(songs.size());
    std::vector<std::thread> workers;
    const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (size_t i = t; i < songs.size(); i += threads) music[i] = kxsynth::renderMusic(songs[i]);
        });

    bool ok = true;
    for (const std::string& name : kxsynth::effectNames())
        ok = write(dir + name + ".caf", Container::Caf, 1, kxsynth::renderEffect(name)) && ok;
    // The first scene still chimes "start.caf" as it opens.
    ok = write(dir + "start.caf", Container::Caf, 1, kxsynth::renderEffect("new_level")) && ok;

    for (std::thread& worker : workers) worker.join();
    for (size_t i = 0; i < songs.size(); ++i)
        ok = write(dir + songs[i] + ".aifc", Container::Aifc, 2, music[i]) && ok;
    return ok ? 0 : 1;
}
