// The places that the scripts of levels 16-60 name by number (an achievement's window, a jump
// zone, the line where chains give way or a box counts as knocked off) against the levels as their
// files build them: the committed replays of each level reach every one of them, so that no such
// number is left pointing at a place the level no longer has.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "game/level/level.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "tests/game/levels/bundle_level_fixture.h"

namespace {

std::string committedReplay(int level, const char* mode) {
    const std::string here = __FILE__;
    char name[64];
    std::snprintf(name, sizeof name, "/replays/level_%02d_%s.replay", level, mode);
    return here.substr(0, here.find_last_of('/')) + name;
}

// A place a script tests, as the level is while a replay plays it (ball position in points).
struct ScriptPlace {
    int level;
    const char* what;
    std::function<bool(Level&, gx::GxPoint ball)> reached;
    int achievement = 0;  // when not 0: the place is reached when this achievement is reported
};

class ScriptPlacesTest : public kxtest::BundleLevelTest {};

TEST_F(ScriptPlacesTest, EveryPlaceAScriptNamesIsReachedByTheLevelsReplays) {
    const auto atCheckPoint = [](int checkPoint, float lo) {
        return [checkPoint, lo](Level& level, gx::GxPoint p) {
            return level.session().checkPoint == checkPoint && p.x > lo;
        };
    };
    const auto jumpZone = [](Level& level, gx::GxPoint p) { return level.inJumpZone(p.x); };
    const auto noJump = [](float lo, float hi) {
        return
            [lo, hi](Level& level, gx::GxPoint p) { return p.x > lo && p.x < hi && level.blocksJumpAt(p); };
    };
    const std::vector<ScriptPlace> places = {
        {18, "achievement 18 past x 320", nullptr, 18},
        {23, "achievement 20 past x 896", nullptr, 20},
        {24, "the jump zone", jumpZone},
        {25, "achievement 21 past x 2744", nullptr, 21},
        {28, "the jump zone", jumpZone},
        {29, "achievement 24 on the plank stage (place ach24)", nullptr, 24},
        {33, "achievement 27 past x 2616", nullptr, 27},
        {34, "achievement 28 past x 2208", nullptr, 28},
        {40, "achievement 32 on the ground past x 1760", nullptr, 32},
        {42, "the first chain's line at x -1356.8 from the start", atCheckPoint(0, -1356.8f)},
        {42, "the second chain's line at x -755.2 from the start", atCheckPoint(0, -755.2f)},
        {42, "achievement 33 past x -144", nullptr, 33},
        {48, "achievement 61 over the high deck (place ach61)", nullptr, 61},
        {52, "achievement 63 along the last hall's ceiling (places ach63a, ach63b)", nullptr, 63},
        {54, "achievement 64 past x 1360", nullptr, 64},
        {55, "the no-jump window -1600..-1312", noJump(-1600, -1312)},
        {55, "the no-jump window -512..-224", noJump(-512, -224)},
        {55, "the no-jump window 0..448", noJump(0, 448)},
        {55, "achievement 65 over the last gap (place ach65)", nullptr, 65},
        {59, "achievement 66 past x 0", nullptr, 66},
    };
    for (const ScriptPlace& place : places) {
        SCOPED_TRACE("level " + std::to_string(place.level) + ": " + place.what);
        bool reached = false;
        for (const char* mode : {"normal", "time"}) {
            Replay replay;
            std::string error;
            ASSERT_TRUE(Replay::load(committedReplay(place.level, mode), &replay, &error)) << error;
            const RunOutcome out = run(replay, 600, nullptr, [&](int, Level& level) {
                if (place.reached && level.player && level.player->node)
                    reached = reached || place.reached(level, level.player->node->getPosition());
            });
            ASSERT_TRUE(out.won) << mode << "\n" << out.summary();
            if (place.achievement)
                reached = reached || std::count(host_.achievements.begin(), host_.achievements.end(),
                                                place.achievement) > 0;
        }
        EXPECT_TRUE(reached) << "no committed replay of the level gets there";
    }
}

}  // namespace
