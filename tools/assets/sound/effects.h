// The game's sound effects, each synthesised from a recipe: mono samples at kxsynth::kRate.
#pragma once

#include <string>
#include <vector>

#include "tools/assets/sound/synth.h"

namespace kxsynth {

// The names of every effect (without ".caf"), in a fixed order.
const std::vector<std::string>& effectNames();
// The samples of one named effect; empty for an unknown name.
Samples renderEffect(const std::string& name);

}  // namespace kxsynth
