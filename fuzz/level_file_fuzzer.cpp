// Level files: the reader and validator, then, for a file it accepts, the level built from it
// (world, ball, bodies, joints, check-points, decor, the objects a recipe names) and a few frames
// played. Input: one byte choosing the level number (1-75), one choosing mode and check-point,
// then optionally a generic-level recipe ended by a line "%%", then the level file.
#include <cstdio>
#include <string>

#include "engine/scene/director.h"
#include "fuzz/fuzz_support.h"
#include "game/level/generic_level.h"
#include "game/level/level_runner.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kxfuzz::requireGl();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    kxfuzz::requireGl();
    const int number = 1 + data[0] % 75;
    const int mode = data[1] & 1;
    const int checkPoint = (data[1] >> 1) % 4;
    std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string recipeText;
    const size_t split = rest.find("%%\n");
    if (split != std::string::npos) {
        recipeText = rest.substr(0, split);
        rest.erase(0, split + 3);
    }
    LevelRecipe recipe;
    std::string error;
    if (!LevelRecipe::parse(recipeText, &recipe, &error)) recipe = LevelRecipe();
    char name[32];
    std::snprintf(name, sizeof name, "level_%02d.xml", number);
    kxfuzz::writeInput(name, rest);

    gx::GxDirector::sharedDirector()->setWinSizeInPoints(gx::GxSize(1024, 768));
    ReplayHost host;
    host.levelDirectory = kxfuzz::bundleDir();
    Replay replay;
    replay.level = number;
    replay.mode = mode;
    replay.checkPoint = checkPoint;
    replay.append(ControlState{false, true, false}, 2);
    replay.append(ControlState{false, true, true}, 2);
    RunOptions options;
    options.extraFrames = 0;
    options.makeLevel = [&recipe](int n) -> Level* { return new GenericLevel(n, recipe); };
    LevelRunner runner(host, options);
    runner.run(replay);
    kxfuzz::releaseEngineState();
    return 0;
}
