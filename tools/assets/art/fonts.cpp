/*
 * Rasterises a fixed character set from a font file with FreeType, shelf-packs the glyphs onto one
 * page and writes two coloured styles, each as a BMFont ".fnt" file and a PNG page, into a
 * directory. Each glyph is rendered twice by rasterise, once as a plain fill and once as a rounded
 * outside stroke, into a shared Coverage frame. writeTitleFonts packs those frames once, then for
 * each style composites fill over edge with a top-to-bottom gradient and records each glyph's
 * placement. FreeType objects are released before packing, so everything needed later must already
 * be copied into Coverage masks or the metric locals. It returns an empty string on success and a
 * message otherwise.
 */
#include "tools/assets/art/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "tools/bm_font_writer.h"
#include "tools/image_writer.h"

namespace kxart {
namespace {

// Two 8-bit masks of width*height pixels in one frame, the union of the fill and stroke bitmaps;
// advance is the pen advance rounded to whole pixels.
struct Coverage {
    std::vector<unsigned char> fill, edge;
    int width = 0, height = 0, left = 0, top = 0;  // bitmap placement from the pen, y up
    int advance = 0;
};

// Copies a rendered FT bitmap glyph into a mask of the given frame (left/top in pixels).
void blit(FT_BitmapGlyph g, int frameLeft, int frameTop, int width, int height,
          std::vector<unsigned char>& mask) {
    const FT_Bitmap& b = g->bitmap;
    for (unsigned row = 0; row < b.rows; ++row) {
        for (unsigned col = 0; col < b.width; ++col) {
            int x = g->left - frameLeft + static_cast<int>(col);
            // FreeType's top grows upward while bitmap rows grow downward, so rows are flipped
            // into the frame: a glyph with top 30 in a frame with top 33 puts its row 0 at y 3.
            int y = frameTop - g->top + static_cast<int>(row);
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            unsigned char& d = mask[static_cast<size_t>(y) * width + x];
            // Taking the maximum keeps the strongest coverage when a pixel is written more than
            // once.
            d = std::max(d, b.buffer[row * b.pitch + col]);
        }
    }
}

bool rasterise(FT_Library lib, FT_Face face, FT_Stroker stroker, unsigned code, Coverage* out) {
    FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 is the missing-glyph slot; such characters are dropped, except space, which is still
    // loaded so the font gets a space entry.
    if (index == 0 && code != ' ') return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) return false;
    // Advances are in 26.6 fixed point: 1472 / 64 = 23 pixels.
    out->advance = static_cast<int>(std::lround(face->glyph->advance.x / 64.0));
    FT_Glyph fillGlyph = nullptr, edgeGlyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &fillGlyph) != 0) return false;
    FT_Glyph_Copy(fillGlyph, &edgeGlyph);
    // Only the outside border is stroked, so the fill mask supplies the interior; the final 1 lets
    // FreeType replace the copied glyph.
    FT_Glyph_StrokeBorder(&edgeGlyph, stroker, 0, 1);
    FT_Glyph_To_Bitmap(&fillGlyph, FT_RENDER_MODE_NORMAL, nullptr, 1);
    FT_Glyph_To_Bitmap(&edgeGlyph, FT_RENDER_MODE_NORMAL, nullptr, 1);
    auto* f = reinterpret_cast<FT_BitmapGlyph>(fillGlyph);
    auto* e = reinterpret_cast<FT_BitmapGlyph>(edgeGlyph);
    // The frame is the union of both bitmaps' boxes, with y up: fill left 2, top 30, 20x30 and
    // edge left -1, top 33, 26x36 give left -1, top 33, right 25, bottom -3, so a 26x36 frame.
    int left = std::min(f->left, e->left), top = std::max(f->top, e->top);
    int right =
        std::max(f->left + static_cast<int>(f->bitmap.width), e->left + static_cast<int>(e->bitmap.width));
    int bottom =
        std::min(f->top - static_cast<int>(f->bitmap.rows), e->top - static_cast<int>(e->bitmap.rows));
    out->left = left;
    out->top = top;
    out->width = std::max(0, right - left);
    out->height = std::max(0, top - bottom);
    out->fill.assign(static_cast<size_t>(out->width) * out->height, 0);
    out->edge.assign(out->fill.size(), 0);
    blit(f, left, top, out->width, out->height, out->fill);
    blit(e, left, top, out->width, out->height, out->edge);
    FT_Done_Glyph(fillGlyph);
    FT_Done_Glyph(edgeGlyph);
    (void)lib;
    return true;
}

std::vector<unsigned> titleCharacters() {
    std::vector<unsigned> codes;
    for (unsigned c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
    for (unsigned c = 0xA0; c <= 0x17F; ++c) codes.push_back(c);   // Latin-1 and Latin Extended-A
    for (unsigned c = 0x400; c <= 0x45F; ++c) codes.push_back(c);  // Cyrillic
    for (unsigned c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x201Eu, 0x2026u})
        codes.push_back(c);
    return codes;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

struct Style {
    const char* name;
    unsigned char fill[3], fillBottom[3], edge[3];
};

}  // namespace

std::string writeTitleFonts(const std::string& fontFile, int scale, const std::string& dir) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return "FreeType does not start";
    if (FT_New_Face(lib, fontFile.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(lib);
        return fontFile + ": not a font FreeType can read";
    }
    const int pixelSize = 44 * scale;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    FT_Stroker stroker = nullptr;
    FT_Stroker_New(lib, &stroker);
    // The stroke radius is 3*scale pixels, given in 26.6 units.
    FT_Stroker_Set(stroker, static_cast<FT_Fixed>(3 * scale * 64), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);

    std::vector<std::pair<unsigned, Coverage>> glyphs;
    for (unsigned code : titleCharacters()) {
        Coverage c;
        if (rasterise(lib, face, stroker, code, &c)) glyphs.emplace_back(code, std::move(c));
    }
    const int ascender = static_cast<int>(std::lround(face->size->metrics.ascender / 64.0));
    // The extra 3*scale pixels match the stroke radius.
    const int lineHeight = static_cast<int>(std::lround(face->size->metrics.height / 64.0)) + 3 * scale;
    // Released only after the size metrics above are read from the face.
    FT_Stroker_Done(stroker);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    // Shelf-pack the glyphs on one page whose width is a power of two.
    const int pad = 2;
    const int pageW = scale == 1 ? 1024 : 2048;
    // A glyph that would overrun the page width with its trailing pad starts a new shelf below the
    // tallest glyph of the current one.
    int x = pad, y = pad, shelf = 0;
    std::vector<std::pair<int, int>> places;
    for (const auto& [code, c] : glyphs) {
        if (x + c.width + pad > pageW) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        places.emplace_back(x, y);
        x += c.width + pad;
        shelf = std::max(shelf, c.height);
    }
    int pageH = 1;
    while (pageH < y + shelf + pad) pageH <<= 1;

    const Style styles[] = {{"titles", {255, 236, 120}, {255, 160, 40}, {60, 30, 20}},
                            {"titlesInv", {255, 255, 255}, {220, 230, 240}, {40, 40, 70}}};
    for (const Style& style : styles) {
        kxtools::Pixels page(static_cast<size_t>(pageW) * pageH * 4, 0);
        kxtools::BMFont font;
        font.face = "Titles";
        font.size = pixelSize;
        font.lineHeight = lineHeight;
        font.base = ascender;
        font.scaleW = pageW;
        font.scaleH = pageH;
        font.pages = {std::string(style.name) + ".png"};
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const auto& [code, c] = glyphs[i];
            const auto [gx, gy] = places[i];
            for (int row = 0; row < c.height; ++row) {
                // t runs from 0 on the top row to 1 on the bottom row, blending fill toward
                // fillBottom.
                double t = c.height > 1 ? row / static_cast<double>(c.height - 1) : 0;
                for (int col = 0; col < c.width; ++col) {
                    size_t s = static_cast<size_t>(row) * c.width + col;
                    double fa = c.fill[s] / 255.0, ea = c.edge[s] / 255.0;
                    // Fill lies over edge: fa 0.5 and ea 1 give a = 0.5 + 1 * 0.5 = 0.75.
                    double a = fa + ea * (1 - fa);
                    unsigned char* p = &page[(static_cast<size_t>(gy + row) * pageW + gx + col) * 4];
                    // Fully transparent pixels stay zero, which also keeps the division below from
                    // being by zero.
                    if (a <= 0) continue;
                    for (int k = 0; k < 3; ++k) {
                        double fillC = style.fill[k] + (style.fillBottom[k] - style.fill[k]) * t;
                        // The weighted colours are divided by a so the stored colour is straight,
                        // not premultiplied, alpha.
                        double v = (fillC * fa + style.edge[k] * ea * (1 - fa)) / a;
                        p[k] = static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 255.0)));
                    }
                    p[3] = static_cast<unsigned char>(std::lround(a * 255));
                }
            }
            kxtools::BMFontGlyph g;
            g.id = code;
            g.x = gx;
            g.y = gy;
            g.width = c.width;
            g.height = c.height;
            g.xoffset = c.left;
            // BMFont yoffset counts down from the line top, so the glyph's top above the baseline
            // is subtracted from the ascender.
            g.yoffset = ascender - c.top;
            // One extra pixel per scale step separates neighbouring glyphs.
            g.xadvance = c.advance + scale;
            font.glyphs.push_back(g);
        }
        std::string png = kxtools::pngFile(pageW, pageH, page);
        // An empty string from the encoder signals failure.
        if (png.empty()) return std::string(style.name) + ".png: the PNG encoder failed";
        if (!writeFile(dir + "/" + style.name + ".png", png) ||
            !writeFile(dir + "/" + style.name + ".fnt", kxtools::writeBMFont(font)))
            return dir + ": cannot write the " + style.name + " font";
    }
    return {};
}

}  // namespace kxart
