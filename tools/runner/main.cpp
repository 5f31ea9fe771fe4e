// krullex4_runner: plays a replay on a level headless and prints the outcome.
//
//   krullex4_runner [--levels DIR] [--recipe FILE] [--retries N] [--png FRAME,... --png-dir DIR]
//                   [--hashes] [--expect won|lost] REPLAY
//
// Level files come from DIR (level_NN.xml) or from the resource bundle. A level number with a
// level class is built by it; any other is built generically from the recipe (GenericLevel).
// Exit status: 0 when the run went as expected (or no expectation was given), 1 when not,
// 2 on bad arguments, a refused level file or a missing GL context.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/base/files/file_utils.h"
#include "engine/scene/director.h"
#include "game/level/generic_level.h"
#include "game/level/level_runner.h"
#include "game/level/level_scene.h"
#include "tools/image_writer.h"
#include "tools/offscreen_gl/offscreen_gl.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--levels DIR] [--recipe FILE] [--retries N] [--png FRAME,... --png-dir DIR] "
                 "[--hashes] [--expect won|lost] REPLAY\n",
                 program);
    return 2;
}

bool readText(const std::string& path, std::string* out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    *out = bytes.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string levels, recipePath, replayPath, pngDir, expect;
    std::set<int> pngFrames;
    int retries = 0;
    bool hashes = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string* into) {
            if (i + 1 >= argc) return false;
            *into = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--levels") {
            if (!value(&levels)) return usage(argv[0]);
        } else if (arg == "--recipe") {
            if (!value(&recipePath)) return usage(argv[0]);
        } else if (arg == "--retries") {
            if (!value(&text)) return usage(argv[0]);
            retries = std::atoi(text.c_str());
        } else if (arg == "--png") {
            if (!value(&text)) return usage(argv[0]);
            std::istringstream list(text);
            for (std::string item; std::getline(list, item, ',');) pngFrames.insert(std::atoi(item.c_str()));
        } else if (arg == "--png-dir") {
            if (!value(&pngDir)) return usage(argv[0]);
        } else if (arg == "--hashes") {
            hashes = true;
        } else if (arg == "--expect") {
            if (!value(&expect) || (expect != "won" && expect != "lost")) return usage(argv[0]);
        } else if (!arg.empty() && arg[0] != '-' && replayPath.empty()) {
            replayPath = arg;
        } else {
            return usage(argv[0]);
        }
    }
    if (replayPath.empty() || (!pngFrames.empty() && pngDir.empty())) return usage(argv[0]);

    Replay replay;
    std::string error;
    if (!Replay::load(replayPath, &replay, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    LevelRecipe recipe;
    if (!recipePath.empty()) {
        std::string text;
        if (!readText(recipePath, &text)) {
            std::fprintf(stderr, "%s: cannot be read\n", recipePath.c_str());
            return 2;
        }
        if (!LevelRecipe::parse(text, &recipe, &error)) {
            std::fprintf(stderr, "%s: %s\n", recipePath.c_str(), error.c_str());
            return 2;
        }
    }

    // Sprites need a GL context even when nothing is drawn.
    kxgl::OffscreenGl gl(kWidth, kHeight);
    if (!gl.ok()) {
        std::fprintf(stderr, "no offscreen GL context: %s\n", gl.error().c_str());
        return 2;
    }
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    director->setWinSizeInPoints(gx::GxSize(kWidth, kHeight));
    if (const char* bundle = std::getenv("KRULLEX4_RESOURCES")) {
        gx::GxFileUtils::sharedFileUtils()->addSearchPath(bundle);
    }

    ReplayHost host;
    host.levelDirectory = levels;
    RunOptions options;
    options.maxRetries = retries;
    options.draw = false;  // frames are drawn only for the pictures asked for
    options.makeLevel = [&recipe](int n) -> Level* {
        if (Level* level = makeLevelClass(n)) return level;
        return new GenericLevel(n, recipe);
    };
    if (!pngFrames.empty()) director->setGLDefaultValues();
    options.afterFrame = [&](int frame, Level& level) {
        if (!pngFrames.count(frame) || !level.getParent()) return;
        gl.makeCurrent();
        gl.clear(0.1f, 0.12f, 0.16f, 1.0f);
        level.getParent()->visit();
        const std::string png = kxtools::pngFile(kWidth, kHeight, gl.readTopDown(), false);
        char name[64];
        std::snprintf(name, sizeof name, "/frame_%05d.png", frame);
        std::ofstream(pngDir + name, std::ios::binary) << png;
    };
    LevelRunner runner(host, options);
    const RunOutcome out = runner.run(replay);
    std::fputs(out.summary().c_str(), stdout);
    if (hashes) {
        for (size_t i = 0; i < out.frameHashes.size(); ++i) {
            std::printf("hash %zu %016llx\n", i, static_cast<unsigned long long>(out.frameHashes[i]));
        }
    }
    if (!out.refused.empty()) return 2;
    if (expect == "won") return out.won ? 0 : 1;
    if (expect == "lost") return out.lost ? 0 : 1;
    return 0;
}
