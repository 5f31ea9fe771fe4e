// Per-level sheets: Level_NN and its lettered sheets (Level_NNa, Level_NNb, the water sheet
// Level_NNw) hold the pictures of one level's own shapes, so a level's file and its frames come
// from one source.
//
// How a level plugs in its own art:
//   1. Add tools/assets/art/levels/level_NN.cpp defining
//        void kxart::drawLevelNN(LevelSheets& sheets)
//      that fills sheets.sheet("Level_NN"), sheets.sheet("Level_NNa") ... with frames drawn from
//      the level's design (the same outlines its level file gives the bodies).
//   2. Declare it below and add it to the table in level_sources.cpp.
// A level designed in assets/levels (level_NN.lvl) has its frames drawn from that design's
// shapes (designed_levels.cpp): that is the usual way, and needs no entry here.
// A level without a source of its own gets the placeholder: generic shapes named by
// assets/art/level_frames.txt (the frames its level file and level class look up).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/assets/art/sheet.h"

namespace kxlevels {
struct LevelDesign;
}

namespace kxart {

class LevelSheets {
public:
    // The sheet of that name, created with the game's texture settings on first use.
    SheetRecipe& sheet(const std::string& name);
    std::vector<SheetRecipe> take();

private:
    std::vector<SheetRecipe> sheets_;
};

using LevelSourceFn = void (*)(LevelSheets& sheets);

struct LevelSource {
    int level;
    LevelSourceFn draw;
};

// The levels that draw their own sheets; every other level with sheets uses the placeholder.
const std::vector<LevelSource>& levelSources();

// Adds the sheets of every level that has them (1-45 but 30, and 75): designed levels from the
// designs in `designsDir`, then level sources, then placeholders. Returns an empty string, or
// what is wrong with a design or the placeholder list at `frameListPath`.
std::string addLevelSheets(const std::string& frameListPath, const std::string& designsDir,
                           std::vector<SheetRecipe>& out);
// The sheets of one designed level.
std::string addDesignedLevelSheets(const kxlevels::LevelDesign& design, std::vector<SheetRecipe>& out);

// The placeholder drawing of one frame name: planks, ground, wheels, water and so on, chosen
// from the name, so a placeholder level still reads as what it is.
void addPlaceholderFrame(SheetRecipe& sheet, const std::string& frame);

}  // namespace kxart
