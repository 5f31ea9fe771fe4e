// Writes the level files of the designed levels into the resource bundle and checks each with
// the game's own validator, so a level the game would refuse stops the build.
// Usage: kx_make_levels DESIGNS_DIR OUTPUT_DIR
#include <cstdio>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "game/level/level_validator.h"
#include "tools/assets/levels/level_design.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DESIGNS_DIR OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string designsDir = argv[1], outDir = argv[2];
    std::vector<kxlevels::LevelDesign> designs;
    std::string error;
    // A design folder that fails to load stops the run before any level file is written.
    if (!kxlevels::loadLevelDesigns(designsDir, &designs, &error)) {
        std::fprintf(stderr, "kx_make_levels: %s\n", error.c_str());
        return 1;
    }
    int failures = 0;
    for (const kxlevels::LevelDesign& d : designs) {
        char name[32];
        // The number is zero-padded to two digits, so level 7 becomes "level_07.xml", matching the
        // design's "level_07.lvl".
        std::snprintf(name, sizeof name, "level_%02d.xml", d.number);
        const std::string xml = kxlevels::levelXml(d);
        pugi::xml_document doc;
        std::string problems;
        // The XML is parsed first, so the validator only ever sees a document that loaded.
        if (!doc.load_string(xml.c_str())) {
            problems = std::string(name) + ": the writer made XML that does not parse\n";
        } else {
            // Both modes, on the 4:3 and the 16:9 design screens.
            for (int mode : {0, 1}) {
                // With a width of 1024, a height of 768 gives the 4:3 screen and 576 the 16:9 one.
                for (float height : {768.0f, 576.0f}) {
                    const LevelValidator validator(kxlevels::levelFrameRules(d.number), mode, 1024.0f,
                                                   height);
                    const auto found = validator.check(doc.first_child(), {});
                    // Only the first failing mode and screen is described, though all four are
                    // checked.
                    if (!found.empty() && problems.empty()) problems = LevelValidator::describe(name, found);
                }
            }
        }
        if (!problems.empty()) {
            std::fprintf(stderr, "kx_make_levels: level %d (from %s/level_%02d.lvl) is refused:\n%s",
                         d.number, designsDir.c_str(), d.number, problems.c_str());
            ++failures;
            // A refused level is skipped, not written, and the loop goes on, so one run reports
            // every refused level.
            continue;
        }
        const std::string path = outDir + "/" + name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << xml;
        // A write failure ends the run at once with 1.
        if (!out) {
            std::fprintf(stderr, "kx_make_levels: %s: cannot be written\n", path.c_str());
            return 1;
        }
    }
    // The run exits 1 if any level was refused.
    return failures == 0 ? 0 : 1;
}
