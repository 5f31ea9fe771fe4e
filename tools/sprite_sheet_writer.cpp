/*
 * Turns a SpriteSheet into a PlistValue tree: a "frames" dictionary keyed by frame name, whose
 * per-frame dictionaries take their keys and value types from the sheet's format, and an optional
 * "metadata" dictionary with the format number and texture name. writeSpriteSheet only hands that
 * tree to writePlist.
 */
#include "tools/sprite_sheet_writer.h"

#include <cstdio>
#include <string>
#include <utility>

namespace kxtools {

namespace {

std::string num(double v) {
    char buf[64];
    // %g gives up to six significant digits and no trailing zeros: 3 becomes "3", 12.5 stays
    // "12.5", 1234567 becomes "1.23457e+06".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string pointText(double x, double y) {
    // A point as "{x,y}"; rectText nests two of them, so rectText(2, 4, 30, 40) gives
    // "{{2,4},{30,40}}".
    return "{" + num(x) + "," + num(y) + "}";
}
std::string rectText(double x, double y, double w, double h) {
    return "{" + pointText(x, y) + "," + pointText(w, h) + "}";
}

// Format 0 stores plain numbers, formats 1 and 2 store brace strings, and every other value, 3
// included, gets the alias layout.
PlistValue frameDict(const SheetFrame& f, int format) {
    using Entries = std::vector<std::pair<std::string, PlistValue>>;
    Entries e;
    switch (format) {
        case 0:
            e = {{"x", PlistValue::realValue(f.x)},
                 {"y", PlistValue::realValue(f.y)},
                 {"width", PlistValue::realValue(f.width)},
                 {"height", PlistValue::realValue(f.height)},
                 {"offsetX", PlistValue::realValue(f.offsetX)},
                 {"offsetY", PlistValue::realValue(f.offsetY)},
                 {"originalWidth", PlistValue::integerValue(static_cast<long long>(f.sourceWidth))},
                 {"originalHeight", PlistValue::integerValue(static_cast<long long>(f.sourceHeight))}};
            break;
        case 1:
        case 2:
            e.emplace_back("frame", PlistValue::string(rectText(f.x, f.y, f.width, f.height)));
            e.emplace_back("offset", PlistValue::string(pointText(f.offsetX, f.offsetY)));
            // Format 1 leaves "rotated" out even when the frame is rotated.
            if (format == 2) e.emplace_back("rotated", PlistValue::booleanValue(f.rotated));
            // Always placed at the origin with the trimmed size; the offset does not move it.
            e.emplace_back("sourceColorRect", PlistValue::string(rectText(0, 0, f.width, f.height)));
            e.emplace_back("sourceSize", PlistValue::string(pointText(f.sourceWidth, f.sourceHeight)));
            break;
        default: {
            std::vector<PlistValue> aliases;
            for (const std::string& alias : f.aliases) aliases.push_back(PlistValue::string(alias));
            e = {{"aliases", PlistValue::array(std::move(aliases))},
                 {"spriteOffset", PlistValue::string(pointText(f.offsetX, f.offsetY))},
                 {"spriteSize", PlistValue::string(pointText(f.width, f.height))},
                 {"spriteSourceSize", PlistValue::string(pointText(f.sourceWidth, f.sourceHeight))},
                 {"textureRect", PlistValue::string(rectText(f.x, f.y, f.width, f.height))},
                 {"textureRotated", PlistValue::booleanValue(f.rotated)}};
            break;
        }
    }
    return PlistValue::dict(std::move(e));
}

}  // namespace

PlistValue spriteSheetPlist(const SpriteSheet& sheet) {
    std::vector<std::pair<std::string, PlistValue>> frames;
    // Frames are added in the order of sheet.frames.
    for (const SheetFrame& f : sheet.frames) frames.emplace_back(f.name, frameDict(f, sheet.format));

    std::vector<std::pair<std::string, PlistValue>> root;
    root.emplace_back("frames", PlistValue::dict(std::move(frames)));
    if (sheet.withMetadata) {
        std::vector<std::pair<std::string, PlistValue>> meta;
        // The format number is written as given, even outside 0 to 3.
        meta.emplace_back("format", PlistValue::integerValue(sheet.format));
        if (!sheet.textureFileName.empty()) {
            meta.emplace_back("textureFileName", PlistValue::string(sheet.textureFileName));
        }
        root.emplace_back("metadata", PlistValue::dict(std::move(meta)));
    }
    return PlistValue::dict(std::move(root));
}

void writeSpriteSheet(const std::string& path, const SpriteSheet& sheet) {
    // Adds no error handling of its own; whatever writePlist does on failure reaches the caller.
    writePlist(path, spriteSheetPlist(sheet));
}

}  // namespace kxtools
