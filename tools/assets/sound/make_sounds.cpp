// Writes the game's sound effects ("<name>.caf", mono) and music loops ("<name>.aifc",
// stereo), 16-bit at kxsynth::kRate, into the folder given on the command line: the root of
// the resource bundle, where the engine finds sounds by bare name. With a second argument it
// also writes spectrograms of every sound into that folder, for a person to look at.
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tools/assets/sound/effects.h"
#include "tools/assets/sound/music.h"
#include "tools/assets/sound/sound_sheet.h"

namespace {

bool write(const std::string& path, int format, int channels, kxsynth::Samples samples) {
    for (float& s : samples) s = std::max(-1.0f, std::min(1.0f, s));
    SF_INFO info{};
    info.samplerate = kxsynth::kRate;
    info.channels = channels;
    info.format = format | SF_FORMAT_PCM_16;
    SNDFILE* file = samples.empty() ? nullptr : sf_open(path.c_str(), SFM_WRITE, &info);
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    const bool ok = file && sf_writef_float(file, samples.data(), frames) == frames;
    if (file && sf_close(file) != 0) return false;
    if (!ok) std::fprintf(stderr, "make_sounds: could not write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [SHEET_DIR]\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    // Music as little-endian AIFF, which libsndfile writes as AIFC ('sowt').
    const int caf = SF_FORMAT_CAF;
    const int aifc = SF_FORMAT_AIFF | SF_ENDIAN_LITTLE;

    // The music loops take most of the time: they render on their own threads while this one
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
    std::vector<kxsynth::SheetEntry> effectSheet;
    for (const std::string& name : kxsynth::effectNames()) {
        kxsynth::Samples samples = kxsynth::renderEffect(name);
        ok = write(dir + name + ".caf", caf, 1, samples) && ok;
        effectSheet.push_back({name, std::move(samples), 1});
    }
    // The first scene still chimes "start.caf" as it opens.
    ok = write(dir + "start.caf", caf, 1, kxsynth::renderEffect("new_level")) && ok;

    for (std::thread& worker : workers) worker.join();
    std::vector<kxsynth::SheetEntry> musicSheet;
    for (size_t i = 0; i < songs.size(); ++i) {
        ok = write(dir + songs[i] + ".aifc", aifc, 2, music[i]) && ok;
        // The first twelve seconds: enough to see the tempo, the melody and the parts.
        const size_t shown = std::min(music[i].size(), static_cast<size_t>(12 * kxsynth::kRate * 2));
        musicSheet.push_back(
            {songs[i], kxsynth::Samples(music[i].begin(), music[i].begin() + static_cast<long>(shown)), 2});
    }

    if (ok && argc == 3) {
        const std::string sheets = std::string(argv[2]) + "/";
        if (!kxsynth::writeSoundSheet(sheets + "sound_effects.png", effectSheet, 6) ||
            !kxsynth::writeSoundSheet(sheets + "music.png", musicSheet, 2)) {
            std::fprintf(stderr, "make_sounds: could not write the spectrograms into %s\n", sheets.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
