// Image files for fixtures and asset tools, written with the real encoders: PNG (libpng),
// JPEG (libjpeg), TIFF (libtiff) and WebP (libwebp). Pixels come in as straight (not
// premultiplied) r, g, b, a bytes, top row first. Each writer returns the whole file, or an
// empty string when the encoder fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kxtools {

using Pixels = std::vector<std::uint8_t>;

// `alpha` false writes an RGB file (the alpha bytes are dropped).
std::string pngFile(int width, int height, const Pixels& rgba, bool alpha = true);
// Always RGB; quality 0..100.
std::string jpegFile(int width, int height, const Pixels& rgba, int quality = 95);
// `alpha` true writes an unassociated (straight) alpha channel.
std::string tiffFile(int width, int height, const Pixels& rgba, bool alpha = true);
// Lossless.
std::string webpFile(int width, int height, const Pixels& rgba);

}  // namespace kxtools
