// The named colours of assets/art/palette.txt, read once before any drawing starts.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace kxart {

// Reads "name #rrggbb" lines; returns an empty string, or what is wrong with the file.
std::string loadPalette(const std::string& path);
const std::map<std::string, std::uint32_t>& paletteTable();

}  // namespace kxart
