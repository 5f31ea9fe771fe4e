#include "tools/assets/art/sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tools/compression.h"
#include "tools/pvr_writer.h"
#include "tools/sprite_sheet_writer.h"

namespace kxart {
namespace {

// Room between frames (none at the texture's edges, where sampling clamps): one pixel repeats
// the frame's edge so linear filtering at the border samples the frame itself, the rest stays
// clear. So a 1024-pixel strip fits a 1024-pixel texture.
constexpr int kPad = 2;
constexpr int kMaxTexture = 4096;

struct Placed {
    const FrameRecipe* recipe;
    int w, h;  // pixels
    int x = 0, y = 0;
};

int pixelsOf(double units, bool samePixels, int scale) {
    return std::max(1, static_cast<int>(std::lround(samePixels ? units : units * scale)));
}

int nextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Shelf packing in a texture `width` wide; returns the height used, or -1 when a frame is
// wider than the texture.
int shelfPack(std::vector<Placed>& frames, int width) {
    int x = 0, y = 0, shelf = 0;
    for (Placed& f : frames) {
        if (f.w > width) return -1;
        if (x + f.w > width) {
            y += shelf + 2 * kPad;
            x = 0;
            shelf = 0;
        }
        f.x = x;
        f.y = y;
        x += f.w + 2 * kPad;
        shelf = std::max(shelf, f.h);
    }
    return y + shelf;
}

// Picks the power-of-two width whose power-of-two texture would have the least area holding
// every frame, so the frames keep the places they had when the heights were powers of two.
bool pack(std::vector<Placed>& frames, int* texW, int* texH) {
    std::stable_sort(frames.begin(), frames.end(), [](const Placed& a, const Placed& b) {
        if (a.h != b.h) return a.h > b.h;
        return a.w > b.w;
    });
    long best = -1;
    int bestW = 0;
    for (int w = 32; w <= kMaxTexture; w <<= 1) {
        int used = shelfPack(frames, w);
        if (used < 0) continue;
        int h = nextPow2(std::max(used, 1));
        if (h > kMaxTexture) continue;
        long area = static_cast<long>(w) * h;
        // Among equal areas the squarer texture wins.
        if (best < 0 || area < best ||
            (area == best && std::max(w, h) < std::max<long>(bestW, best / bestW))) {
            best = area;
            bestW = w;
        }
    }
    if (best < 0) return false;
    int used = shelfPack(frames, bestW);
    *texW = bestW;
    // As high as the frames reach, with the padding below the last shelf that every other
    // shelf has, not the next power of two: a sheet sized to what it holds inflates and uploads
    // up to half fewer texels (the menu backdrops' 1,540 rows of 2,048, most level sheets about
    // half of 4,096), and GL ES 2 draws a clamped texture of one level at any size.
    *texH = std::min(nextPow2(std::max(used, 1)), (used + kPad + 3) / 4 * 4);
    return true;
}

// Renders a frame into premultiplied RGBA bytes (cairo's ARGB32 unpacked).
std::vector<uint8_t> renderPremultiplied(const FrameRecipe& frame, int scale, int w, int h) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    double unit = frame.samePixels ? 1.0 : scale;
    cairo_scale(cr, unit, unit);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    frame.draw(cr, frame.width, frame.height);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            uint8_t* o = &out[(static_cast<size_t>(y) * w + x) * 4];
            o[0] = static_cast<uint8_t>(p >> 16);
            o[1] = static_cast<uint8_t>(p >> 8);
            o[2] = static_cast<uint8_t>(p);
            o[3] = static_cast<uint8_t>(p >> 24);
        }
    }
    cairo_surface_destroy(surface);
    return out;
}

void unpremultiply(uint8_t* p) {
    if (p[3] == 0 || p[3] == 255) {
        if (p[3] == 0) p[0] = p[1] = p[2] = 0;
        return;
    }
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(255, (p[c] * 255 + p[3] / 2) / p[3]));
}

uint16_t quantise(uint8_t v, int bits) {
    int top = (1 << bits) - 1;
    return static_cast<uint16_t>((v * top + 127) / 255);
}

// The texture's bytes in the sheet's pixel format, from premultiplied RGBA.
std::string encode(std::vector<uint8_t>& rgba, PixelFormat format, bool premultiplied) {
    const size_t count = rgba.size() / 4;
    std::string out;
    if (format == PixelFormat::RGBA8888) {
        if (!premultiplied)
            for (size_t i = 0; i < count; ++i) unpremultiply(&rgba[i * 4]);
        out.assign(rgba.begin(), rgba.end());
        return out;
    }
    out.resize(count * 2);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = &rgba[i * 4];
        uint16_t v = 0;
        if (format == PixelFormat::RGBA4444) {
            if (!premultiplied) unpremultiply(p);
            v = static_cast<uint16_t>(quantise(p[0], 4) << 12 | quantise(p[1], 4) << 8 |
                                      quantise(p[2], 4) << 4 | quantise(p[3], 4));
        } else {
            // One alpha bit: a pixel is either its full colour or clear, whatever the flag says.
            unpremultiply(p);
            if (p[3] >= 128) {
                v = static_cast<uint16_t>(quantise(p[0], 5) << 11 | quantise(p[1], 5) << 6 |
                                          quantise(p[2], 5) << 1 | 1);
            }
        }
        out[i * 2] = static_cast<char>(v & 0xFF);
        out[i * 2 + 1] = static_cast<char>(v >> 8);
    }
    return out;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

std::vector<unsigned char> renderFrameRgba(const FrameRecipe& frame, int scale, int* width, int* height) {
    int w = pixelsOf(frame.width, frame.samePixels, scale),
        h = pixelsOf(frame.height, frame.samePixels, scale);
    std::vector<uint8_t> rgba = renderPremultiplied(frame, scale, w, h);
    for (size_t i = 0; i < rgba.size(); i += 4) unpremultiply(&rgba[i]);
    *width = w;
    *height = h;
    return rgba;
}

std::string writeSheet(const SheetRecipe& sheet, int scale, const std::string& dir) {
    std::vector<Placed> frames;
    for (const FrameRecipe& f : sheet.frames) {
        frames.push_back(
            {&f, pixelsOf(f.width, f.samePixels, scale), pixelsOf(f.height, f.samePixels, scale)});
    }
    int texW = 0, texH = 0;
    if (frames.empty() || !pack(frames, &texW, &texH))
        return sheet.name + ": the frames do not fit one texture";

    std::vector<uint8_t> atlas(static_cast<size_t>(texW) * texH * 4, 0);
    auto at = [&](int x, int y) { return &atlas[(static_cast<size_t>(y) * texW + x) * 4]; };
    for (const Placed& f : frames) {
        std::vector<uint8_t> pixels = renderPremultiplied(*f.recipe, scale, f.w, f.h);
        for (int y = -1; y <= f.h; ++y) {
            int sy = std::clamp(y, 0, f.h - 1);
            if (f.y + y < 0 || f.y + y >= texH) continue;
            for (int x = -1; x <= f.w; ++x) {
                int sx = std::clamp(x, 0, f.w - 1);
                if (f.x + x < 0 || f.x + x >= texW) continue;
                std::copy_n(&pixels[(static_cast<size_t>(sy) * f.w + sx) * 4], 4, at(f.x + x, f.y + y));
            }
        }
    }

    uint32_t pvrType = sheet.format == PixelFormat::RGBA8888   ? kxtools::kPvrV2RGBA8888
                       : sheet.format == PixelFormat::RGBA4444 ? kxtools::kPvrV2RGBA4444
                                                               : kxtools::kPvrV2RGBA5551;
    kxtools::PvrV2Header header =
        kxtools::pvrV2Header(static_cast<uint32_t>(texW), static_cast<uint32_t>(texH), pvrType);
    header.bitsPerPixel = sheet.format == PixelFormat::RGBA8888 ? 32 : 16;
    header.alphaMask = sheet.format == PixelFormat::RGBA8888   ? 0xFF
                       : sheet.format == PixelFormat::RGBA4444 ? 0xF
                                                               : 1;
    std::string pvr = kxtools::pvrV2File(header, encode(atlas, sheet.format, sheet.premultiplied));
    const std::string textureName = sheet.name + ".pvr.gxz";
    if (!writeFile(dir + "/" + textureName, kxtools::gxzFile(pvr)))
        return dir + "/" + textureName + ": cannot write";

    // Frames in recipe order, so the property list reads like the recipe.
    std::vector<const Placed*> ordered;
    for (const FrameRecipe& f : sheet.frames) {
        for (const Placed& p : frames)
            if (p.recipe == &f) ordered.push_back(&p);
    }
    kxtools::SpriteSheet plist;
    plist.format = 2;
    plist.textureFileName = textureName;
    for (const Placed* p : ordered) {
        kxtools::SheetFrame f;
        f.name = p->recipe->name;
        f.x = p->x;
        f.y = p->y;
        f.width = p->w;
        f.height = p->h;
        f.sourceWidth = p->w;
        f.sourceHeight = p->h;
        plist.frames.push_back(f);
    }
    try {
        kxtools::writeSpriteSheet(dir + "/" + sheet.name + ".plist", plist);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

}  // namespace kxart
