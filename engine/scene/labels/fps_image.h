// The built-in glyph image of the director's statistics labels: a PNG whose 12 x 32 cells
// show the characters from '.' on ('.', '/', then the digits).
#pragma once

namespace gx {

const unsigned char* gxFPSImage();
unsigned int gxFPSImageLength();

}  // namespace gx
