// The bitmap title fonts ("titles.fnt", "titlesInv.fnt" with their PNG pages), rasterised with
// FreeType from a free font for Latin-1, Latin Extended-A and Cyrillic, and the particle
// property lists with their textures embedded.
#pragma once

#include <string>

namespace kxart {

// Writes "<name>.fnt" and "<name>.png" into `dir` at the given scale; empty string on success.
std::string writeTitleFonts(const std::string& fontFile, int scale, const std::string& dir);

// Writes stars, bubbles, beam, teleportOut and teleportIn ".plist" into `dir`.
std::string writeParticles(const std::string& dir);

}  // namespace kxart
