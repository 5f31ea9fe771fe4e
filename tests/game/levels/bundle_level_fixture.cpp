/*
 * Implements the bundle-level fixture. SetUp points resource lookup at the generated bundle, turns
 * drawing off, sets a 1024 x 768 design screen and installs the level bundle; TearDown undoes the
 * current level host and drawing. run drives a LevelRunner over the shared host_, and play and
 * restartPlaces build idle replays on top of run. The free functions find level sources and
 * committed replays on disk by two-digit level numbers.
 */
#include "tests/game/levels/bundle_level_fixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/base/array.h"
#include "engine/scene/director.h"
#include "engine/scene/render/drawing.h"
#include "game/core/level_session.h"
#include "tests/game/resources/bundle_dir.h"

namespace kxtest {

void BundleLevelTest::SetUp() {
    ::setenv("KRULLEX4_RESOURCES", bundleDir().c_str(), 1);
    GlTest::SetUp();
    // Nothing here is drawn: the levels' sheets are read for their frames, not their texels.
    gx::gxSetDrawingEnabled(false);
    screen(1024, 768);
    useLevelBundle(bundleDir());
}

void BundleLevelTest::TearDown() {
    LevelHost::setCurrent(nullptr);
    GlTest::TearDown();
    // Drawing is switched back on only after the GL teardown, so later tests in the same process
    // start with it enabled.
    gx::gxSetDrawingEnabled(true);
}

void BundleLevelTest::screen(float w, float h) {
    gx::GxDirector::sharedDirector()->setWinSizeInPoints(gx::GxSize(w, h));
}

RunOutcome BundleLevelTest::run(const Replay& replay, int extraFrames, std::function<void(Level&)> afterBuild,
                                std::function<void(int, Level&)> afterFrame) {
    // Cleared before each run because host_ is shared by every run of the test.
    host_.achievements.clear();
    host_.effects.clear();
    host_.loops.clear();
    RunOptions options;
    options.extraFrames = extraFrames;
    // Every level is built through makeRunnerLevel with no extra argument.
    options.makeLevel = [](int n) { return makeRunnerLevel(n, nullptr); };
    options.afterBuild = std::move(afterBuild);
    options.afterFrame = std::move(afterFrame);
    LevelRunner runner(host_, options);
    return runner.run(replay);
}

RunOutcome BundleLevelTest::play(int level, int checkPoint, int frames,
                                 std::function<void(Level&)> afterBuild,
                                 std::function<void(int, Level&)> afterFrame) {
    Replay replay;
    replay.level = level;
    replay.mode = 0;
    replay.checkPoint = checkPoint;
    replay.append(ControlState{}, frames);
    return run(replay, 0, std::move(afterBuild), std::move(afterFrame));
}

std::vector<int> BundleLevelTest::restartPlaces(int level) {
    int last = 0;
    host_.session() = LevelSession();
    // Zero frames are played, so only the afterBuild hook matters: it reads the built level's last
    // check-point. The session is reset first, so the build starts from a fresh one.
    play(
        level, 0, 0, [&last](Level& built) { last = built.lastCheckPoint(); }, nullptr);
    std::vector<int> places;
    // For example, a last check-point of 3 gives {0, 1, 2, 3}, and a negative one gives an empty
    // list.
    for (int k = 0; k <= last; ++k) places.push_back(k);
    return places;
}

gx::GxNode* BundleLevelTest::spriteNamed(Level& level, const std::string& name) {
    gx::GxArray* children = level.getChildren();
    // A level with no children array yields null, and the first matching child wins.
    for (uint32_t k = 0; children && k < children->count(); ++k) {
        auto* child = static_cast<gx::GxNode*>(children->objectAtIndex(k));
        const char* data = static_cast<const char*>(child->getUserData());
        if (data && name == data) return child;
    }
    return nullptr;
}

bool loadLevelDesign(int level, kxlevels::LevelDesign* design, std::string* error) {
    char name[32];
    // The number is zero-padded, so level 7 reads level_07.lvl.
    std::snprintf(name, sizeof name, "/level_%02d.lvl", level);
    const std::string path = std::string(KX_LEVEL_DESIGNS_DIR) + name;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = path + ": cannot be read";
        return false;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return kxlevels::parseLevelDesign(bytes.str(), path, design, error);
}

bool loadCommittedReplay(int level, const std::string& kind, Replay* replay, std::string* error) {
    const std::string here = __FILE__;
    char name[48];
    std::snprintf(name, sizeof name, "/replays/level_%02d_%s.replay", level, kind.c_str());
    // The replays directory is found beside this source file, using the part of __FILE__ before
    // its last slash.
    return Replay::load(here.substr(0, here.find_last_of('/')) + name, replay, error);
}

std::vector<Replay> checkPointStartReplays(int level, int last) {
    // The vector has max(last, 0) + 1 slots, so index k is check-point k. Slot 0 stays an empty
    // replay.
    std::vector<Replay> replays(static_cast<size_t>(std::max(last, 0)) + 1);
    for (int k = 1; k <= last; ++k) {
        std::string error;
        Replay& r = replays[static_cast<size_t>(k)];
        // A replay that fails to load becomes an empty one, and its error is discarded.
        if (!loadCommittedReplay(level, "check" + std::to_string(k), &r, &error)) r = Replay{};
    }
    return replays;
}

std::vector<int> everyLevelNumber() {
    std::vector<int> levels;
    for (int n = 1; n <= 75; ++n) levels.push_back(n);
    return levels;
}

std::string levelTestName(const ::testing::TestParamInfo<int>& info) {
    char name[16];
    std::snprintf(name, sizeof name, "Level%02d", info.param);
    return name;
}

}  // namespace kxtest
