// The game's music: one loop per volume, the menu's and two boss loops, written by a small
// sequencer (chord progression, a melody grown from a seeded walk over the scale, bass,
// arpeggio, pad and drum patterns). Every loop ends where it starts, so it repeats without a
// seam. Interleaved stereo at kxsynth::kRate.
#pragma once

#include <string>
#include <vector>

#include "tools/assets/sound/synth.h"

namespace kxsynth {

// "menu", "game1" ... "game5", "boss", "boss3".
const std::vector<std::string>& musicNames();
// Interleaved left/right samples of one loop; empty for an unknown name.
Samples renderMusic(const std::string& name);

}  // namespace kxsynth
