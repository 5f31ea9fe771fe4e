// Builds sprite-sheet property lists for fixtures in any of the four frame formats: a list of
// frames (pixel rectangles, rotation, trim offset, untrimmed size, aliases) and the metadata.
#pragma once

#include <string>
#include <vector>

#include "tools/plist_writer.h"

namespace kxtools {

struct SheetFrame {
    std::string name;
    double x = 0, y = 0, width = 0, height = 0;  // rectangle in the texture, pixels
    bool rotated = false;                        // written by formats 2 and 3 only
    double offsetX = 0, offsetY = 0;             // trimmed centre from untrimmed centre
    double sourceWidth = 0, sourceHeight = 0;    // untrimmed size
    std::vector<std::string> aliases;            // written by format 3 only
};

struct SpriteSheet {
    int format = 2;  // 0 to 3
    // Format 0 sheets may leave out the "metadata" dictionary altogether.
    bool withMetadata = true;
    std::string textureFileName;  // left out when empty
    std::vector<SheetFrame> frames;
};

PlistValue spriteSheetPlist(const SpriteSheet& sheet);

// Writes the sheet's property list to `path`; throws std::runtime_error when it cannot.
void writeSpriteSheet(const std::string& path, const SpriteSheet& sheet);

}  // namespace kxtools
