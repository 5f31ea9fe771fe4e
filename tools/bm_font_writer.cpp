/*
 * Renders a BMFont as the text .fnt form. writeBMFont formats each line through the local snprintf
 * helper and joins the lines with the font's own line end, in this order: info, common, pages,
 * glyphs, then kernings.
 */
#include "tools/bm_font_writer.h"

#include <cstdio>

namespace kxtools {

namespace {

template <typename... Args>
std::string format(const char* fmt, Args... args) {
    // Each line is built in this 512-byte buffer, so snprintf cuts off any text past 511
    // characters.
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

}  // namespace

std::string writeBMFont(const BMFont& font) {
    const std::string& nl = font.lineEnd;
    std::string out;
    out += format(
               "info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
               "smooth=1 aa=1 padding=%d,%d,%d,%d spacing=1,1",
               font.face.c_str(), font.size, font.padding[0], font.padding[1], font.padding[2],
               font.padding[3]) +
           nl;
    out += format("common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=%d packed=0", font.lineHeight,
                  font.base, font.scaleW, font.scaleH, static_cast<int>(font.pages.size())) +
           nl;
    // Page ids are the vector indexes, so pages[0] is written as id=0 and matches the pages count
    // on the common line.
    for (size_t i = 0; i < font.pages.size(); ++i)
        out += format("page id=%d file=\"%s\"", static_cast<int>(i), font.pages[i].c_str()) + nl;
    out += format("chars count=%d", static_cast<int>(font.glyphs.size())) + nl;
    // The left-aligned padded fields (%-4u, %-5d) line the table up in columns; id 65 is written
    // as "65" followed by two spaces.
    for (const BMFontGlyph& g : font.glyphs)
        out += format(
                   "char id=%-4u x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d "
                   "yoffset=%-5d xadvance=%-5d page=%d chnl=15",
                   g.id, g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.xadvance, g.page) +
               nl;
    // With no kernings, the count line and the entries are both left out, so the file ends after
    // the glyph table.
    if (!font.kernings.empty()) {
        out += format("kernings count=%d", static_cast<int>(font.kernings.size())) + nl;
        for (const BMFontKerning& k : font.kernings)
            out += format("kerning first=%d second=%d amount=%d", k.first, k.second, k.amount) + nl;
    }
    return out;
}

}  // namespace kxtools
