// The story clips: a volume's opening (a ball setting out into the meadows, onto the moon, into
// the caves) and each boss's defeat, drawn frame by frame with cairo and scored from the game's
// music and effects.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace kxvideo {

// "intro1", "intro4", "intro5", "boss1" ... "boss5".
const std::vector<std::string>& clipNames();
double clipSeconds(const std::string& name);
// Draws the clip's picture at `t` seconds onto a width x height surface.
void drawClip(const std::string& name, cairo_t* cr, double t, int width, int height);
// The clip's mono sound track at kxsynth::kRate, `clipSeconds` long.
std::vector<float> clipSound(const std::string& name);

}  // namespace kxvideo
