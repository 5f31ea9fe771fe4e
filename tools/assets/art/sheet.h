// A sprite sheet as a recipe: named frames, each with its size and a cairo drawing routine,
// and the sheet's texture settings. One recipe draws both graphics sets: at scale 1
// (GraphicsMedium) and at scale 2 (GraphicsLarge); frames marked `samePixels` keep their
// pixel size in both, for the sprites the game shows at the content scale.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace kxart {

enum class PixelFormat { RGBA8888, RGBA4444, RGB5A1 };

// Draws one frame. The context's unit is one point (one pixel for samePixels frames); the
// frame spans (0, 0) to (w, h) with y down, and starts fully transparent.
using DrawFn = std::function<void(cairo_t* cr, double w, double h)>;

struct FrameRecipe {
    std::string name;
    double width = 0, height = 0;  // points, or pixels when samePixels
    bool samePixels = false;
    DrawFn draw;
};

struct SheetRecipe {
    std::string name;
    PixelFormat format = PixelFormat::RGBA8888;
    bool premultiplied = true;
    std::vector<FrameRecipe> frames;

    void add(std::string frame, double w, double h, DrawFn draw) {
        frames.push_back({std::move(frame), w, h, false, std::move(draw)});
    }
    void addSamePixels(std::string frame, double w, double h, DrawFn draw) {
        frames.push_back({std::move(frame), w, h, true, std::move(draw)});
    }
};

// Draws, packs and writes "<name>.plist" and "<name>.pvr.gxz" into `dir`. Returns an empty
// string on success, else what went wrong.
std::string writeSheet(const SheetRecipe& sheet, int scale, const std::string& dir);

// The pixels of one frame as straight (not premultiplied) RGBA, for previews and fonts.
std::vector<unsigned char> renderFrameRgba(const FrameRecipe& frame, int scale, int* width, int* height);

}  // namespace kxart
