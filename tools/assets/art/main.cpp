// Writes the game's pictures and fonts into the resource bundle:
//   GraphicsMedium/, GraphicsLarge/  every sprite sheet at scale 1 and 2 ("S.plist", "S.pvr.gxz")
//   GraphicsCommon/                  particle property lists and the "VurivUdizEvudi.ttf" face
//   FontsMedium/, FontsLarge/        the bitmap title fonts and their pages
// Usage: kx_make_art OUTPUT_DIR ASSETS_ART_DIR TITLE_FONT TEXT_FONT
// Same sources give the same bytes: nothing depends on time, thread order or the machine.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/assets/art/fonts.h"
#include "tools/assets/art/levels/level_source.h"
#include "tools/assets/art/palette.h"
#include "tools/assets/art/recipes.h"

namespace {

// An existing folder counts as success. Only the last part of the path is made, so its parents
// must already exist.
bool makeDir(const std::string& path) {
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

// A binary copy that truncates the target; it reports failure if either stream ends in a failed
// state.
bool copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    return in && out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR ASSETS_ART_DIR TITLE_FONT TEXT_FONT\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1], assets = argv[2], titleFont = argv[3], textFont = argv[4];
    // The palette is loaded before any recipe is built or drawn, and a bad palette stops the run.
    std::string error = kxart::loadPalette(assets + "/palette.txt");
    if (!error.empty()) {
        std::fprintf(stderr, "kx_make_art: %s\n", error.c_str());
        return 1;
    }

    std::vector<kxart::SheetRecipe> sheets;
    kxart::addMenuSheets(sheets);
    kxart::addHudSheets(sheets);
    kxart::addPlayerSheets(sheets);
    kxart::addEnemySheets(sheets);
    kxart::addBossSheets(sheets);
    kxart::addVolumeSheets(sheets);
    error = kxart::addLevelSheets(assets + "/level_frames.txt", assets + "/../levels", sheets);
    if (error.empty()) {
        // Runs only if the level sheets were added without error. Each later problem overwrites
        // the error, so only the last one found is reported.
        for (const kxart::SheetRecipe& s : sheets) {
            std::set<std::string> names;
            for (const kxart::FrameRecipe& f : s.frames)
                if (!names.insert(f.name).second) error = s.name + ": frame \"" + f.name + "\" drawn twice";
            if (!kxart::knownSheet(s.name)) error = s.name + ": the game never loads this sheet";
        }
    }
    if (error.empty()) {
        // The empty entry creates the output folder itself first, which the subfolders need.
        for (const char* dir :
             {"", "/GraphicsCommon", "/GraphicsMedium", "/GraphicsLarge", "/FontsMedium", "/FontsLarge"}) {
            if (!makeDir(out + dir)) error = out + dir + ": cannot create the folder";
        }
    }
    if (!error.empty()) {
        std::fprintf(stderr, "kx_make_art: %s\n", error.c_str());
        return 1;
    }

    std::vector<std::function<std::string()>> jobs;
    // Each sheet gives one job per scale, and each scale adds a font job; particles and the text
    // font copy add one job each, so there are twice the sheets plus four jobs. The jobs hold
    // references to sheets, out and the font paths, so these must stay unchanged until the threads
    // are joined.
    for (int scale : {2, 1}) {
        const std::string dir = out + (scale == 1 ? "/GraphicsMedium" : "/GraphicsLarge");
        for (const kxart::SheetRecipe& s : sheets)
            jobs.push_back([&s, scale, dir] { return kxart::writeSheet(s, scale, dir); });
        const std::string fonts = out + (scale == 1 ? "/FontsMedium" : "/FontsLarge");
        jobs.push_back(
            [&titleFont, scale, fonts] { return kxart::writeTitleFonts(titleFont, scale, fonts); });
    }
    jobs.push_back([&out] { return kxart::writeParticles(out + "/GraphicsCommon"); });
    jobs.push_back([&out, &textFont]() -> std::string {
        return copyFile(textFont, out + "/GraphicsCommon/VurivUdizEvudi.ttf")
                   ? ""
                   : textFont + ": cannot copy the text font";
    });

    std::atomic<size_t> next{0};
    std::mutex failures;
    std::vector<std::string> errors;
    auto worker = [&] {
        // Each thread claims the next unclaimed index from the shared counter until the index
        // passes the end, so every job runs exactly once, in whichever thread claims it.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            std::string e = jobs[i]();
            if (!e.empty()) {
                std::lock_guard<std::mutex> lock(failures);
                errors.push_back(e);
            }
        }
    };
    // hardware_concurrency may report 0; the clamp turns that into one thread and caps the pool at
    // four.
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    // Sorting makes the error report independent of which thread finished first.
    std::sort(errors.begin(), errors.end());
    for (const std::string& e : errors) std::fprintf(stderr, "kx_make_art: %s\n", e.c_str());
    if (!errors.empty()) return 1;
    std::printf("kx_make_art: %zu sheets at two scales, fonts and particles written to %s\n", sheets.size(),
                out.c_str());
    return 0;
}
