// Fixture levels for the level tests: small level files written into a temporary folder, the
// sprite frames they show (one tiny texture, every frame name the ball, the flags and the entries
// use), a 1024 x 768 design screen on an offscreen GL context, and a runner host reading the
// fixture folder.
#pragma once

#include <string>
#include <vector>

#include "game/level/generic_level.h"
#include "game/level/level_runner.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"

namespace kxtest {

// A volume-1 style playfield: frame 1000 x 480 map units (1598 x 768 points), flat ground whose
// top is 32 points above the frame bottom, walls, the ball near the left edge, the start point
// and one check-point at map x 500, view points across. `extra` is spliced into the root.
std::string flatLevelXml(const std::string& extra = "", bool withCheckPoint = true);

// A body entry: a static (type 0) or dynamic (type 2) box of w x h map units whose top-left
// corner is at (x, y) map units.
std::string boxEntry(const std::string& name, float x, float y, float w, float h, int type = 0,
                     const std::string& more = "");

class LevelFixture : public GlTest {
protected:
    void SetUp() override;
    void TearDown() override;
    int width() const override { return 64; }
    int height() const override { return 64; }

    // Writes level_NN.xml into the fixture folder.
    void writeLevel(int number, const std::string& xml);
    // Adds sprite frames of these names (beside the standard ones).
    void addFrames(const std::vector<std::string>& names);

    Replay replay(int level, const std::string& input, int mode = 0, int checkPoint = 0) const;
    // The recipe text is that of GenericLevel; the fixture's ground is always built first.
    RunOutcome play(const Replay& r, const std::string& recipe = "", int maxRetries = 0,
                    std::function<void(Level&)> setUp = nullptr,
                    std::function<void(int, Level&)> afterFrame = nullptr,
                    std::function<void(Level&)> afterBuild = nullptr);
    // Plays the replay on the level `make` builds (a level class on the fixture's file), with no
    // frames past its input.
    RunOutcome playClass(std::function<Level*(int)> make, const Replay& r,
                         std::function<void(Level&)> afterBuild = nullptr,
                         std::function<void(int, Level&)> afterFrame = nullptr);

    TempDir dir_;
    ReplayHost host_;
};

}  // namespace kxtest
