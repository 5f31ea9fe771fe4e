// Builds bitmap-font description files (the text ".fnt" form) for fixtures: an info line,
// a common line, page lines, the glyph and kerning tables and their count lines.
#pragma once

#include <string>
#include <vector>

namespace kxtools {

struct BMFontGlyph {
    unsigned id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

struct BMFontKerning {
    int first = 0, second = 0, amount = 0;
};

struct BMFont {
    std::string face = "Fixture";
    int size = 32;
    int padding[4] = {0, 0, 0, 0};  // top, right, bottom, left
    int lineHeight = 32;
    int base = 26;
    int scaleW = 256, scaleH = 256;
    std::vector<std::string> pages;  // page image file names, page id = index
    std::vector<BMFontGlyph> glyphs;
    std::vector<BMFontKerning> kernings;
    std::string lineEnd = "\n";  // "\r\n" writes the files some tools produce on Windows
};

// The file text; write it with any file writer.
std::string writeBMFont(const BMFont& font);

}  // namespace kxtools
