// The game's own levels as the bundle gives them, played headless as the runner plays them,
// without drawing (textures without texels, see engine/scene/render/drawing.h): a small offscreen
// GL context, a 1024 x 768 design screen, the generated resource bundle installed as the game
// installs it (level classes registered) and a runner host that loads each level's real sheets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/level/level.h"
#include "game/level/level_runner.h"
#include "tests/support/gl_context.h"
#include "tools/assets/levels/level_design.h"
#include "tools/runner/level_bundle.h"

namespace gx {
class GxNode;
}

namespace kxtest {

class BundleLevelTest : public GlTest {
protected:
    int width() const override { return 64; }
    int height() const override { return 64; }
    void SetUp() override;
    void TearDown() override;

    // The design screen's size in points; a level places its layer and camera by it when built.
    static void screen(float w, float h);

    // Plays the replay on the level class of its number (a level without a class: a generic level
    // of its file's ground rules), at most `extraFrames` frames past its input. The host's
    // achievements, effects and loops start empty, so they are this run's alone.
    RunOutcome run(const Replay& replay, int extraFrames, std::function<void(Level&)> afterBuild = nullptr,
                   std::function<void(int, Level&)> afterFrame = nullptr);
    // Builds the level at a check-point in normal mode and plays `frames` frames without input.
    RunOutcome play(int level, int checkPoint, int frames, std::function<void(Level&)> afterBuild,
                    std::function<void(int, Level&)> afterFrame);

    // Every place a restart can put the ball in the level as built: 0 (its start) and each
    // check-point a run can set, the level file's, a boss's phases and those a script grants
    // (Level::lastCheckPoint). Every check of restarts takes its list from here.
    std::vector<int> restartPlaces(int level);

    // The object on the body of that name, if it is a T.
    template <class T>
    static T* object(Level& level, const std::string& name) {
        return dynamic_cast<T*>(level.objectOfBody(level.findBody(name)));
    }
    // The level's child node that carries that name as its user data (a named sprite), or null.
    static gx::GxNode* spriteNamed(Level& level, const std::string& name);

    BundleReplayHost host_;
};

// The level's source (assets/levels/level_NN.lvl) as the level tools read it; false with why.
bool loadLevelDesign(int level, kxlevels::LevelDesign* design, std::string* error);

// The committed replay tests/game/levels/replays/level_NN_KIND.replay (KIND: normal, time,
// checkK); false with why.
bool loadCommittedReplay(int level, const std::string& kind, Replay* replay, std::string* error);
// The committed check-point start replays of a level's check-points 1 to `last`, by number (a
// check-point without one: a replay with no input).
std::vector<Replay> checkPointStartReplays(int level, int last);

// Every level's number, and "LevelNN" as the name of a test parameterised by it.
std::vector<int> everyLevelNumber();
std::string levelTestName(const ::testing::TestParamInfo<int>& info);

}  // namespace kxtest
