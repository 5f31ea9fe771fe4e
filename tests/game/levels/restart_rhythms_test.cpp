// No blind input wins a boss fight from any place a restart can put the ball: the hall's start and
// each check-point a fight's phase sets (the one list of restart places every restart check
// takes). A player sent back to a phase meets a fight rebuilt for the return, and no input played
// without looking may win it there: rocking right and left for n frames each (rhythm_inputs.h),
// with and without jump, after a short wait, nor the blind inputs the level checks play from the
// start (blind_inputs.h, and right with a spread of jump rhythms); each with up to kRestarts
// restarts from the reached check-point, as a player retries, and for three times the level's
// target time, given up only once lost for good.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "game/core/game_tables.h"
#include "game/core/level_session.h"
#include "game/level/generic_level.h"
#include "game/level/level.h"
#include "game/level/level_values.h"
#include "game/level/replay.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "tests/game/levels/blind_inputs.h"
#include "tests/game/levels/bundle_level_fixture.h"
#include "tests/game/levels/level_checks_table.h"
#include "tests/game/levels/rhythm_inputs.h"

namespace {

constexpr int kBossLevels[] = {15, 30, 45, 60, 75};
// A boss hall's restart places: its start and its fight's two phases.
constexpr int kFightPlaces[] = {0, 1, 2};
// Boss 4's lasers close in for seconds after a restart at its first phase: a player who waits
// them out before rocking meets the chase that follows.
constexpr int kLaserPhaseLevel = 60;
constexpr int kLaserPhasePlace = 1;

using FightPlace = std::tuple<int, int>;

// The restart places still won by some blind input, with why: listed, a place fails the check once
// no blind input wins there any more; any other fails it while one does.
struct BlindFightWin {
    int level;
    int place;
    const char* why;
};
constexpr BlindFightWin kBlindFightWins[] = {
    {60, 1,
     "one rhythm, after a wait of 11 s and a restart at the chase, comes down on the resting boss "
     "three times running"},
    {75, 1,
     "rocking with jump held for 180 or 200 frames each way (and a few runs of random keys, after "
     "restarts) climbs to the trigger at either end in turn and drops stones on the leaping boss a "
     "few seconds apart"},
    {75, 2, "rocking with jump held reaches the keys the cage asks for"},
};

const char* blindFightWin(int level, int place) {
    for (const BlindFightWin& row : kBlindFightWins)
        if (row.level == level && row.place == place) return row.why;
    return nullptr;
}

class FightRunsTest : public kxtest::BundleLevelTest {
protected:
    RunOutcome rockFrom(const Replay& replay) {
        host_.session() = LevelSession();
        host_.achievements.clear();
        host_.effects.clear();
        host_.loops.clear();
        RunOptions options;
        options.extraFrames = 0;
        options.maxRetries = kxtest::kRestarts;
        options.makeLevel = [](int n) { return makeRunnerLevel(n, nullptr); };
        LevelRunner runner(host_, options);
        return runner.run(replay);
    }
};

class RestartRhythmsTest : public FightRunsTest, public ::testing::WithParamInterface<FightPlace> {};

// The right-going inputs the level checks play from every start, a spread of them: jump held, and
// pressed a few frames of every p.
std::vector<kxtest::NamedInput> rightGoingSpread(int level, int frames) {
    std::vector<kxtest::NamedInput> inputs;
    const struct {
        int press, period;
    } rhythms[] = {{0, 0}, {1, 1}, {1, 10}, {4, 20}, {8, 30}, {12, 45}, {16, 60}};
    for (const auto& r : rhythms) {
        Replay replay;
        replay.level = level;
        kxtest::appendRightRhythm(&replay, r.press, r.period, frames);
        const std::string name = r.period == 0   ? "hold right"
                                 : r.period == 1 ? "right and jump held"
                                                 : "right, jump " + std::to_string(r.press) + " of every " +
                                                       std::to_string(r.period) + " frames";
        inputs.push_back({name, replay});
    }
    inputs.push_back({"nothing", Replay{}});
    inputs.back().replay.level = level;
    inputs.back().replay.append(ControlState{}, frames);
    return inputs;
}

TEST_P(RestartRhythmsTest, NoBlindInputWinsTheFight) {
    const int level = std::get<0>(GetParam());
    const int place = std::get<1>(GetParam());
    ASSERT_LE(place, restartPlaces(level).back()) << "level " << level << " has no restart place " << place;
    const int frames = static_cast<int>(3.0f * kTargetTimes[static_cast<size_t>(level - 1)] * 60.0f);
    std::vector<int> waits = kxtest::rockingWaits();
    if (level == kLaserPhaseLevel && place == kLaserPhasePlace) {
        for (const int seconds : {7, 9, 11, 13}) waits.push_back(seconds * 60);
    }
    std::vector<kxtest::NamedInput> inputs = kxtest::rockingInputs(level, frames, waits);
    for (kxtest::NamedInput& input : kxtest::leftGoingBlindInputs(level, frames)) inputs.push_back(input);
    for (kxtest::NamedInput& input : rightGoingSpread(level, frames)) inputs.push_back(input);
    int wins = 0;
    std::string won;
    for (kxtest::NamedInput& input : inputs) {
        input.replay.checkPoint = place;
        const RunOutcome out = rockFrom(input.replay);
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        if (!out.won) continue;
        ++wins;
        won += "\n  " + input.name + ": won in " + std::to_string(out.frames) + " frames after " +
               std::to_string(out.retries) + " restarts";
    }
    std::printf("level %d from restart place %d: %d of %zu blind inputs win%s\n", level, place, wins,
                inputs.size(), won.c_str());
    if (const char* why = blindFightWin(level, place)) {
        std::printf("known: blind inputs win level %d from restart place %d: %s\n", level, place, why);
        EXPECT_GT(wins, 0) << "no blind input wins level " << level << " from restart place " << place
                           << ": take it off kBlindFightWins";
        return;
    }
    EXPECT_EQ(wins, 0) << "blind inputs win level " << level << " from restart place " << place << ":" << won;
}

std::vector<FightPlace> everyFightPlace() {
    std::vector<FightPlace> places;
    for (const int level : kBossLevels)
        for (const int place : kFightPlaces) places.emplace_back(level, place);
    return places;
}

std::string fightPlaceName(const ::testing::TestParamInfo<FightPlace>& info) {
    char name[32];
    std::snprintf(name, sizeof name, "Level%02dFrom%d", std::get<0>(info.param), std::get<1>(info.param));
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fights, RestartRhythmsTest, ::testing::ValuesIn(everyFightPlace()), fightPlaceName);

// The places above are every boss hall's list of restart places.
TEST_F(FightRunsTest, TheFightPlacesAreEveryBossHallsRestartPlaces) {
    for (const int level : kBossLevels) {
        EXPECT_EQ(restartPlaces(level), std::vector<int>(std::begin(kFightPlaces), std::end(kFightPlaces)))
            << "level " << level;
    }
}

}  // namespace
