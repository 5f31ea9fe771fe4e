// krullex4_runner: plays a replay on a level headless and prints the outcome.
//
//   krullex4_runner [--levels DIR] [--recipe FILE] [--retries N] [--png FRAME,... --png-dir DIR]
//                   [--overview FILE] [--hashes] [--trace N [--watch NAME]] [--hold ENTRY]...
//                   [--stall SECONDS] [--noise SEED [--noise-from CHECKPOINT]] [--expect won|lost]
//                   REPLAY
//
// Level files come from DIR (level_NN.xml) or from the resource bundle ($KRULLEX4_RESOURCES),
// whose sheets are loaded as the game loads them, so missing frames are reported. With a recipe
// the level is built generically from it (GenericLevel); without, by the game's level class of
// that number. --overview writes a PNG of the whole level drawn small as it stands when built, so
// a person can see it. --trace N prints the ball's position (points) and speed (m/s) every N
// frames; --watch NAME adds the position (metres) of the named body to each line, and a boss
// level adds its boss's state, step, stand-still timer, health, mood and position. --hold ENTRY
// (repeatable) holds a mechanism shut, as the level checks' gates do: a door or button never
// switches, a key is not there, any other body stays static where it starts. --stall SECONDS
// stops the run once the ball has gone neither further right nor higher for that long.
// --noise SEED plays the replay as a less exact hand would: the start of every input run moved by
// a seeded draw of up to 6 frames either way (Replay::withTimingNoise); with --noise-from N only
// the runs from the frame the exact replay first reaches check-point N on (the exact replay is
// played once first to find it). The level checks' tolerance measure plays seeds 1 to 20.
// Without --png or --overview nothing is drawn and no GL context is made (see
// engine/scene/render/drawing.h): the level plays the same, from the same sheets' frames.
// Exit status: 0 when the run went as expected (or no expectation was given), 1 when not,
// 2 on bad arguments, a refused level file or a missing GL context.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/render/drawing.h"
#include "game/level/generic_level.h"
#include "game/level/level.h"
#include "game/level/level_runner.h"
#include "game/level/level_scene.h"
#include "game/objects/bosses/boss_box.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "tools/image_writer.h"
#include "tools/offscreen_gl/offscreen_gl.h"
#include "tools/runner/level_bundle.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

int usage(const char* program) {
    std::fprintf(
        stderr,
        "usage: %s [--levels DIR] [--recipe FILE] [--retries N] [--png FRAME,... --png-dir DIR] "
        "[--overview FILE] [--hashes] [--trace N [--watch NAME]] [--hold ENTRY]... [--stall SECONDS] "
        "[--noise SEED [--noise-from CHECKPOINT]] [--expect won|lost] REPLAY\n"
        "  --noise SEED          move the start of every input run by a seeded draw of up to %d frames\n"
        "                        either way (the level checks' tolerance measure plays seeds 1-20)\n"
        "  --noise-from N        move only the runs from the frame the exact replay reaches check-point N\n",
        program, kTimingNoiseFrames);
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

// The whole level scaled down to fit the screen, its frame's bottom-left corner at the screen's,
// cropped to the level; the layer is put back as it was.
std::string overviewPng(Level& level, kxgl::OffscreenGl& gl) {
    const gx::GxRect frame = level.frame;
    if (frame.size.width <= 0 || frame.size.height <= 0 || !level.getParent()) return "";
    const float scale = std::min(kWidth / frame.size.width, kHeight / frame.size.height);
    const gx::GxPoint position = level.getPosition();
    const gx::GxPoint anchor = level.getAnchorPoint();
    const float oldScale = level.getScale();
    level.setAnchorPoint(gx::GxPoint(0, 0));
    level.setScale(scale);
    level.setPosition(gx::GxPoint(-frame.origin.x * scale, -frame.origin.y * scale));
    gl.makeCurrent();
    gl.clear(0.1f, 0.12f, 0.16f, 1.0f);
    level.getParent()->visit();
    level.setScale(oldScale);
    level.setAnchorPoint(anchor);
    level.setPosition(position);
    const int w = std::max(1, std::min(kWidth, static_cast<int>(frame.size.width * scale + 0.5f)));
    const int h = std::max(1, std::min(kHeight, static_cast<int>(frame.size.height * scale + 0.5f)));
    const std::vector<uint8_t> all = gl.readTopDown();
    std::vector<uint8_t> cropped;
    cropped.reserve(static_cast<size_t>(w) * h * 4);
    // Rows are top first: the level's rows are the bottom h of the screen.
    for (int row = kHeight - h; row < kHeight; ++row) {
        const auto begin = all.begin() + static_cast<std::ptrdiff_t>(row) * kWidth * 4;
        cropped.insert(cropped.end(), begin, begin + static_cast<std::ptrdiff_t>(w) * 4);
    }
    return kxtools::pngFile(w, h, cropped, false);
}

}  // namespace

int main(int argc, char** argv) {
    std::string levels, recipePath, replayPath, pngDir, expect, overviewPath;
    std::set<int> pngFrames;
    int retries = 0;
    int trace = 0;
    std::string watch;
    std::vector<std::string> held;
    float stallSeconds = 0.0f;
    bool hashes = false;
    bool noise = false;
    unsigned noiseSeed = 0;
    int noiseFrom = 0;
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
        } else if (arg == "--overview") {
            if (!value(&overviewPath)) return usage(argv[0]);
        } else if (arg == "--trace") {
            if (!value(&text)) return usage(argv[0]);
            trace = std::atoi(text.c_str());
        } else if (arg == "--watch") {
            if (!value(&watch)) return usage(argv[0]);
        } else if (arg == "--hold") {
            if (!value(&text)) return usage(argv[0]);
            held.push_back(text);
        } else if (arg == "--stall") {
            if (!value(&text)) return usage(argv[0]);
            stallSeconds = static_cast<float>(std::atof(text.c_str()));
        } else if (arg == "--noise") {
            char* end = nullptr;
            if (!value(&text)) return usage(argv[0]);
            const unsigned long seed = std::strtoul(text.c_str(), &end, 10);
            if (text.empty() || *end || seed > 0xffffffffUL) return usage(argv[0]);
            noise = true;
            noiseSeed = static_cast<unsigned>(seed);
        } else if (arg == "--noise-from") {
            if (!value(&text)) return usage(argv[0]);
            noiseFrom = std::atoi(text.c_str());
            if (noiseFrom < 0 || text.find_first_not_of("0123456789") != std::string::npos)
                return usage(argv[0]);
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
    if (replayPath.empty() || (!pngFrames.empty() && pngDir.empty()) || (noiseFrom > 0 && !noise))
        return usage(argv[0]);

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

    // A run that writes no picture does not draw: no GL context, no texels, no shaders.
    const bool drawing = !pngFrames.empty() || !overviewPath.empty();
    gx::gxSetDrawingEnabled(drawing);
    std::unique_ptr<kxgl::OffscreenGl> context;
    if (drawing) {
        context = std::make_unique<kxgl::OffscreenGl>(kWidth, kHeight);
        if (!context->ok()) {
            std::fprintf(stderr, "no offscreen GL context: %s\n", context->error().c_str());
            return 2;
        }
    }
    gx::GxDirector* director = gx::GxDirector::sharedDirector();
    director->setWinSizeInPoints(gx::GxSize(kWidth, kHeight));
    useLevelBundle("");

    BundleReplayHost host;
    host.levelDirectory = levels;
    RunOptions options;
    options.maxRetries = retries;
    options.draw = false;  // frames are drawn only for the pictures asked for
    options.held = held;
    options.stallSeconds = stallSeconds;
    const LevelRecipe* fixtureRecipe = recipePath.empty() ? nullptr : &recipe;
    options.makeLevel = [fixtureRecipe](int n) -> Level* { return makeRunnerLevel(n, fixtureRecipe); };
    if (drawing) director->setGLDefaultValues();
    bool overviewWritten = false, overviewFailed = false;
    options.afterBuild = [&](Level& level) {
        if (overviewPath.empty() || overviewWritten || !level.loadProblems().empty()) return;
        overviewWritten = true;
        const std::string png = overviewPng(level, *context);
        if (png.empty() || !(std::ofstream(overviewPath, std::ios::binary) << png)) {
            std::fprintf(stderr, "%s: the overview cannot be written\n", overviewPath.c_str());
            overviewFailed = true;
        }
    };
    options.afterFrame = [&](int frame, Level& level) {
        if (trace > 0 && frame % trace == 0 && level.player && level.player->node) {
            const gx::GxPoint p = level.player->node->getPosition();
            const rbBody* ball = level.playerBody();
            std::printf("trace %d x %.1f y %.1f vx %.2f vy %.2f ground %d alive %d\n", frame, p.x, p.y,
                        ball ? ball->GetLinearVelocity().x : 0.0f, ball ? ball->GetLinearVelocity().y : 0.0f,
                        level.player->onGround, level.player->alive ? 1 : 0);
            if (!watch.empty()) {
                if (rbBody* body = level.findBody(watch)) {
                    std::printf("  %s at %.2f %.2f angle %.2f\n", watch.c_str(), body->GetPosition().x,
                                body->GetPosition().y, body->GetAngle());
                }
            }
            if (const auto* boss = dynamic_cast<const BossBox*>(level.boss)) {
                std::printf("  boss state %d step %d timer %.2f health %.0f mood %d x %.1f y %.1f\n",
                            static_cast<int>(boss->state), boss->step, boss->timer, boss->health,
                            static_cast<int>(boss->mood), boss->x(),
                            boss->node ? boss->node->getPosition().y : 0.0f);
            }
        }
        if (!pngFrames.count(frame) || !level.getParent()) return;
        context->makeCurrent();
        context->clear(0.1f, 0.12f, 0.16f, 1.0f);
        level.getParent()->visit();
        const std::string png = kxtools::pngFile(kWidth, kHeight, context->readTopDown(), false);
        char name[64];
        std::snprintf(name, sizeof name, "/frame_%05d.png", frame);
        std::ofstream(pngDir + name, std::ios::binary) << png;
    };
    int noiseFromFrame = 0;
    if (noise && noiseFrom > 0) {
        RunOptions exact = options;
        exact.afterBuild = nullptr;
        exact.afterFrame = nullptr;
        exact.stallSeconds = 0.0f;
        const RunOutcome reached = LevelRunner(host, exact).run(replay);
        if (!reached.refused.empty()) {
            std::fputs(reached.summary().c_str(), stdout);
            return 2;
        }
        if (noiseFrom >= static_cast<int>(reached.checkPointFrames.size())) {
            std::fprintf(stderr, "%s: the replay never reaches check-point %d (it reaches %d)\n",
                         replayPath.c_str(), noiseFrom, reached.checkPoint);
            return 2;
        }
        noiseFromFrame = reached.checkPointFrames[static_cast<size_t>(noiseFrom)];
    }
    if (noise) replay = replay.withTimingNoise(noiseSeed, kTimingNoiseFrames, noiseFromFrame);
    LevelRunner runner(host, options);
    const RunOutcome out = runner.run(replay);
    std::fputs(out.summary().c_str(), stdout);
    if (noise) std::printf("noise seed %u from frame %d\n", noiseSeed, noiseFromFrame);
    if (hashes) {
        for (size_t i = 0; i < out.frameHashes.size(); ++i) {
            std::printf("hash %zu %016llx\n", i, static_cast<unsigned long long>(out.frameHashes[i]));
        }
    }
    if (!out.refused.empty() || overviewFailed) return 2;
    if (expect == "won") return out.won ? 0 : 1;
    if (expect == "lost") return out.lost ? 0 : 1;
    return 0;
}
