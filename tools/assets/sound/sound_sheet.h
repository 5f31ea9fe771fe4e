// A picture of sounds for a person to look at: one spectrogram per sound (time across, pitch
// up on a logarithmic scale), labelled with its name and length, in a grid written as PNG.
#pragma once

#include <string>
#include <vector>

#include "tools/assets/sound/synth.h"

namespace kxsynth {

struct SheetEntry {
    std::string label;
    Samples samples;  // interleaved
    int channels = 1;
};

// False when the PNG cannot be written.
bool writeSoundSheet(const std::string& path, const std::vector<SheetEntry>& entries, int columns);

}  // namespace kxsynth
