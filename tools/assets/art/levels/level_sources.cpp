/*
 * Gathers every level's sheet recipes into one list. LevelSheets hands out sheets by name and
 * gives them up with take(). addLevelSheets first checks that the frame list opens and loads the
 * designs, then adds each design's sheets, then reads the frame list into one LevelSheets per
 * placeholder level. Only after the whole list passes does it append the source-drawn sheets, then
 * the placeholders. A level with a source or a design is marked as taken, and frame-list lines for
 * it are skipped.
 */
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/assets/art/levels/level_source.h"
#include "tools/assets/art/recipes.h"
#include "tools/assets/levels/level_design.h"

namespace kxart {

// A linear search by name, so asking twice gives the same sheet. A returned reference stays valid
// only until a later call adds a new sheet, because push_back may move the elements.
SheetRecipe& LevelSheets::sheet(const std::string& name) {
    for (SheetRecipe& s : sheets_)
        if (s.name == name) return s;
    sheets_.push_back(makeSheet(name));
    return sheets_.back();
}

// Moves the whole list out, so call it once, after all drawing into these sheets is done.
std::vector<SheetRecipe> LevelSheets::take() {
    return std::move(sheets_);
}

const std::vector<LevelSource>& levelSources() {
    // Levels with their own art: {level number, drawing function}.
    static const std::vector<LevelSource> sources = {};
    return sources;
}

namespace {

// "name_0001-0014" stands for name_0001 ... name_0014.
bool expandRange(const std::string& token, std::vector<std::string>* out) {
    // Example: in "plank_0001-0003" the dash is at 10 and the underscore at 5, so the prefix is
    // "plank_", from is 1 and to is 3, giving plank_0001, plank_0002 and plank_0003.
    size_t dash = token.find('-');
    size_t underscore = token.rfind('_', dash);
    if (dash == std::string::npos || underscore == std::string::npos) return false;
    std::string prefix = token.substr(0, underscore + 1);
    int from = std::atoi(token.c_str() + underscore + 1), to = std::atoi(token.c_str() + dash + 1);
    // Zero, reversed ranges and spans of more than 201 names are refused; the caller then keeps
    // the token as one literal name.
    if (from <= 0 || to < from || to - from > 200) return false;
    for (int n = from; n <= to; ++n) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d", n);
        out->push_back(prefix + buf);
    }
    return true;
}

}  // namespace

std::string addLevelSheets(const std::string& frameListPath, const std::string& designsDir,
                           std::vector<SheetRecipe>& out) {
    std::ifstream file(frameListPath);
    if (!file) return frameListPath + ": cannot open the level frame list";
    std::vector<kxlevels::LevelDesign> designs;
    std::string error;
    if (!kxlevels::loadLevelDesigns(designsDir, &designs, &error)) return error;
    std::map<int, LevelSheets> placeholders;
    std::set<int> ownSource;
    for (const LevelSource& s : levelSources()) ownSource.insert(s.level);
    for (const kxlevels::LevelDesign& d : designs) {
        // Marking each design's number here turns a clash with a source, or a second design with
        // the same number, into an error. It also makes that level's frame-list lines skipped
        // below.
        if (!ownSource.insert(d.number).second)
            return "level " + std::to_string(d.number) + " has a design and a source";
        error = addDesignedLevelSheets(d, out);
        if (!error.empty()) return error;
    }
    std::string line;
    // Counts every line, blank and comment lines too, so messages give the file's own line
    // numbers.
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const std::string where = frameListPath + ":" + std::to_string(number) + ": ";
        size_t colon = line.find(':');
        std::string sheetName = line.substr(0, colon);
        int level = 0;
        if (colon == std::string::npos || std::sscanf(sheetName.c_str(), "Level_%d", &level) != 1)
            return where + "expected \"Level_NN...: frames\"";
        if (!knownSheet(sheetName)) return where + "the game never loads a sheet \"" + sheetName + "\"";
        if (ownSource.count(level)) continue;
        SheetRecipe& sheet = placeholders[level].sheet(sheetName);
        std::istringstream names(line.substr(colon + 1));
        std::string token;
        while (names >> token) {
            std::vector<std::string> frames;
            // A "water:wave" token adds "wave" and wave_0001 through wave_0010, eleven frames in
            // all.
            if (token.rfind("water:", 0) == 0) {
                std::string water = token.substr(6);
                frames.push_back(water);
                expandRange(water + "_0001-0010", &frames);
            } else if (!expandRange(token, &frames)) {
                frames.push_back(token);
            }
            for (const std::string& f : frames) {
                // Duplicates are caught within one sheet, across all the lines that name it.
                for (const FrameRecipe& existing : sheet.frames)
                    if (existing.name == f) return where + "frame \"" + f + "\" listed twice";
                addPlaceholderFrame(sheet, f);
            }
        }
    }
    for (const LevelSource& s : levelSources()) {
        LevelSheets sheets;
        s.draw(sheets);
        for (SheetRecipe& r : sheets.take()) out.push_back(std::move(r));
    }
    // The map walks levels in ascending order, so the placeholders come out in the same order on
    // every run.
    for (auto& [level, sheets] : placeholders) {
        for (SheetRecipe& r : sheets.take()) out.push_back(std::move(r));
    }
    return {};
}

}  // namespace kxart
