// The checks that make a level a level to play, for every level (the table of known failures is
// tests/game/levels/level_checks_table.h):
// - blind players: hold right; right with jump held; right with jump pressed for k frames every
//   p frames over a spread of k and p, and a fixed draw of rhythms with a later first jump; each
//   for three times the level's target time (a run ends early once lost, or once the ball has
//   gone neither further right nor higher for a while): none may win; nor may blind players that
//   go left as well (random mashing, left first, a wait first), given up only after a long stall;
// - gates: each gate a level source names (tools/assets/levels/level_design.h) holds its entries
//   shut, and the committed normal replay must then not win, while intact it wins; every level
//   but a boss level has a gate;
// - gate bypasses: with each gate held shut, the normal replay cut before and just after the
//   held run gets stuck and followed by improvised continuations must not win either, nor after
//   restarts from the reached check-point (played on with its start replay), nor may any of
//   these runs set a check-point that the normal replay sets only once the gate has acted, nor a
//   continuation one in another gravity than a restart there gives (tests/game/levels/gate_bypass.h);
// - check-point starts: started at a check-point before a gate with every gate held, nothing wins;
//   no start is won before its ball is shown;
// - tolerance: noisy copies of the normal replay win at least the level's floor share, and noisy
//   copies of every check-point's start replay a tenth of the level's own wins, at least one;
// - density: the widest empty stretch along the way through is at most one screen (1024 points);
// - lengths: the fastest searched time lies within 50-90 % of the target time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/core/game_tables.h"
#include "game/core/level_session.h"
#include "game/level/generic_level.h"
#include "game/level/level.h"
#include "game/level/replay.h"
#include "game/objects/player.h"
#include "physics/body.h"
#include "physics/world.h"
#include "tests/game/levels/blind_inputs.h"
#include "tests/game/levels/bundle_level_fixture.h"
#include "tests/game/levels/gate_bypass.h"
#include "tests/game/levels/level_checks_table.h"
#include "tests/support/temp_dir.h"
#include "tools/assets/levels/level_design.h"

namespace {

using kxtest::levelChecks;

constexpr float kScreenPoints = 1024.0f;
// How long the ball may make no headway before a blind run is given up.
constexpr float kBlindStallSeconds = 5.0f;

std::string hereDir() {
    const std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/'));
}

std::string replayPath(int level, const char* mode) {
    char name[48];
    std::snprintf(name, sizeof name, "/replays/level_%02d_%s.replay", level, mode);
    return hereDir() + name;
}

struct BlindInput {
    std::string name;
    int press = 0;   // frames jump is held in each period (all of them: jump held throughout)
    int period = 0;  // 0: jump never pressed
    int offset = 0;  // frames of right alone before the first period
};

// The spread of blind inputs every level is played with.
std::vector<BlindInput> blindInputs() {
    std::vector<BlindInput> inputs = {{"hold right", 0, 0}, {"right and jump held", 1, 1}};
    for (int press : {1, 2, 3, 4, 6, 8, 12, 16}) {
        for (int period : {10, 12, 15, 18, 20, 24, 30, 36, 40, 45, 50, 60, 70, 80, 100}) {
            if (press >= period) continue;
            inputs.push_back(
                {"right, jump " + std::to_string(press) + " of every " + std::to_string(period) + " frames",
                 press, period});
        }
    }
    // A fixed draw of further rhythms, with longer presses and a later first jump, so that a level
    // is not merely fitted to the rhythms above.
    uint32_t seed = 20261215u;
    const auto draw = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < 40; ++i) {
        const int press = 1 + draw(20);
        const int period = press + 4 + draw(107 - press);
        const int offset = draw(period);
        inputs.push_back({"right, jump " + std::to_string(press) + " of every " + std::to_string(period) +
                              " frames after " + std::to_string(offset),
                          press, period, offset});
    }
    return inputs;
}

Replay blindReplay(int level, const BlindInput& input, int frames) {
    Replay replay;
    replay.level = level;
    ControlState right, rightJump;
    right.right = rightJump.right = rightJump.jump = true;
    if (input.period == 0) {
        replay.append(right, frames);
    } else {
        for (int f = 0; f < frames; ++f) {
            const bool jump = f >= input.offset && (f - input.offset) % input.period < input.press;
            replay.append(jump ? rightJump : right);
        }
    }
    return replay;
}

// Runs of the game's own levels as the checks play them.
class LevelRunsTest : public kxtest::BundleLevelTest {
protected:
    RunOutcome runWith(const Replay& replay, std::vector<std::string> held, float stallSeconds,
                       int extraFrames, int retries = 0,
                       std::function<void(int, Level&)> afterFrame = nullptr) {
        host_.achievements.clear();
        host_.effects.clear();
        host_.loops.clear();
        RunOptions options;
        options.extraFrames = extraFrames;
        options.maxRetries = retries;
        options.makeLevel = [](int n) { return makeRunnerLevel(n, nullptr); };
        options.held = std::move(held);
        options.stallSeconds = stallSeconds;
        options.afterFrame = std::move(afterFrame);
        LevelRunner runner(host_, options);
        return runner.run(replay);
    }

    // A fixture level (tests/game/levels/fixtures/NAME) with a recipe and a normal replay: the
    // host reads its level file, and `options` build it from `recipe`, which must outlive them.
    void loadFixture(const std::string& name, LevelRecipe* recipe, Replay* replay, RunOptions* options) {
        const std::string dir = hereDir() + "/fixtures/" + name;
        std::string error;
        const std::string text = kxtest::readFile(dir + "/level_01.recipe");
        ASSERT_FALSE(text.empty()) << dir << "/level_01.recipe: cannot be read";
        ASSERT_TRUE(LevelRecipe::parse(text, recipe, &error)) << error;
        ASSERT_TRUE(Replay::load(dir + "/level_01_normal.replay", replay, &error)) << error;
        host_.levelDirectory = dir;
        options->makeLevel = [recipe](int n) { return makeRunnerLevel(n, recipe); };
    }
};

class LevelChecksTest : public LevelRunsTest, public ::testing::WithParamInterface<int> {};

// A win that took restarts fails the level unless it is listed for them (then it is printed).
void expectNoRestartWin(int level, const std::string& input, const RunOutcome& out) {
    if (!out.won || out.retries == 0) return;
    if (kxtest::listed(kxtest::kRestartWins, level)) {
        std::printf("known: %s wins level %d after %d restarts\n", input.c_str(), level, out.retries);
        return;
    }
    ADD_FAILURE() << input << " wins level " << level << " after " << out.retries
                  << " restarts from the reached check-point\n"
                  << out.summary();
}

TEST_P(LevelChecksTest, NoBlindInputWins) {
    const int level = GetParam();
    if (levelChecks(level).known & kxtest::kBlindWins)
        GTEST_SKIP() << "known: blind input wins level " << level;
    const int frames = static_cast<int>(3.0f * kTargetTimes[static_cast<size_t>(level - 1)] * 60.0f);
    // Played with restarts: a run's first try is the run without them.
    for (const BlindInput& input : blindInputs()) {
        const RunOutcome out =
            runWith(blindReplay(level, input, frames), {}, kBlindStallSeconds, 0, kxtest::kRestarts);
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        EXPECT_FALSE(out.won && out.retries == 0) << input.name << " wins level " << level << "\n"
                                                  << out.summary();
        expectNoRestartWin(level, input.name, out);
    }
}

// Blind inputs that go left as well (tests/game/levels/blind_inputs.h), given up only when lost,
// out of time or after a long stall, so that dithering that operates a gate by accident has its
// time.
TEST_P(LevelChecksTest, NoLeftGoingBlindInputWins) {
    const int level = GetParam();
    // A level known to fail is still played through, so that it leaves the list once mended.
    const bool known = levelChecks(level).known & kxtest::kDitherWins;
    const int frames = static_cast<int>(3.0f * kTargetTimes[static_cast<size_t>(level - 1)] * 60.0f);
    int wins = 0;
    for (const kxtest::NamedInput& input : kxtest::leftGoingBlindInputs(level, frames)) {
        const RunOutcome out = runWith(input.replay, {}, kxtest::kDitherStallSeconds, 0, kxtest::kRestarts);
        ASSERT_TRUE(out.refused.empty()) << out.refused;
        const bool firstTry = out.won && out.retries == 0;
        wins += firstTry;
        if (!known) {
            EXPECT_FALSE(firstTry) << input.name << " wins level " << level << "\n" << out.summary();
        }
        expectNoRestartWin(level, input.name, out);
    }
    if (known) {
        EXPECT_GT(wins, 0) << "no blind input that goes left wins level " << level
                           << ": take it off the known list";
    }
}

// Where the ball is in each frame of a run, to tell the frame a held gate first changes its course.
struct BallTrack {
    std::vector<rbVec2> at;
    void see(int frame, Level& level) {
        const rbBody* ball = level.playerBody();
        if (static_cast<int>(at.size()) == frame) at.push_back(ball ? ball->GetPosition() : rbVec2(0, 0));
    }
    // The first frame `other` is more than a hair from this track, or -1.
    int partsFrom(const BallTrack& other) const {
        for (size_t f = 0; f < at.size() && f < other.at.size(); ++f) {
            if (std::fabs(at[f].x - other.at[f].x) > 1e-4f || std::fabs(at[f].y - other.at[f].y) > 1e-4f)
                return static_cast<int>(f);
        }
        return at.size() == other.at.size() ? -1 : static_cast<int>(std::min(at.size(), other.at.size()));
    }
};

// The first check-point the intact run sets in or after `frame`, the frame the gate first acted
// on its ball: one the normal replay sets only once the gate has acted. Past the last: none.
int firstCheckPointFrom(const RunOutcome& intact, int frame) {
    if (frame < 0) return 1 << 30;
    for (size_t k = 1; k < intact.checkPointFrames.size(); ++k)
        if (intact.checkPointFrames[k] >= frame) return static_cast<int>(k);
    return 1 << 30;
}

TEST_P(LevelChecksTest, EachGateHoldsTheNormalReplayBack) {
    const int level = GetParam();
    kxlevels::LevelDesign design;
    std::string error;
    ASSERT_TRUE(kxtest::loadLevelDesign(level, &design, &error)) << error;
    if (levelChecks(level).known & kxtest::kNoGate)
        GTEST_SKIP() << "known: level " << level << " has no working gate";
    if (design.gates.empty()) {
        if (isBossLevelNumber(level)) GTEST_SKIP() << "a boss level is held to its fight's phases instead";
        FAIL() << "level " << level << " names no gate";
    }
    Replay replay;
    ASSERT_TRUE(Replay::load(replayPath(level, "normal"), &replay, &error)) << error;
    BallTrack intactTrack;
    const RunOutcome intact =
        runWith(replay, {}, 0.0f, 600, 0, [&intactTrack](int f, Level& l) { intactTrack.see(f, l); });
    ASSERT_TRUE(intact.refused.empty()) << intact.refused;
    ASSERT_TRUE(intact.won) << "intact\n" << intact.summary();
    const int last = static_cast<int>(restartPlaces(level).size()) - 1;
    // A continuation may take the level's target time to get home from its cut, but one that has
    // not won 8 s after the intact replay did has lost its way; a lost one is restarted from the
    // reached check-point (up to kRestarts times, as a player retries) and plays on as that
    // check-point's start replay shows the way, or its own input longer by 10 s a restart.
    const int frames = static_cast<int>(2.0f * kTargetTimes[static_cast<size_t>(level - 1)] * 60.0f);
    const std::vector<kxtest::Continuation> spread = kxtest::improvisedContinuations(frames);
    kxtest::GiveUp giveUp;
    giveUp.stallFrames = 120;
    giveUp.lastFrame = intact.frames + 480;
    giveUp.restarts = kxtest::kRestarts;
    giveUp.framesPerRestart = 600;
    giveUp.startReplays = kxtest::checkPointStartReplays(level, last);
    for (int k = 0; k <= last; ++k) {
        host_.session() = LevelSession();
        float pull = 0.0f;
        play(
            level, k, 0, [&pull](Level& built) { pull = built.world->GetGravity().y; }, nullptr);
        giveUp.restartGravity.push_back(pull);
    }
    for (const kxlevels::LevelDesign::Gate& gate : design.gates) {
        const std::string names = kxtest::gateEntries(gate.entries);
        SCOPED_TRACE("gate " + names + " (" + gate.blocks + ")");
        BallTrack heldTrack;
        const RunOutcome held = runWith(replay, gate.entries, 10.0f, 600, 0,
                                        [&heldTrack](int f, Level& l) { heldTrack.see(f, l); });
        ASSERT_TRUE(held.refused.empty()) << held.refused;
        EXPECT_FALSE(held.won) << held.summary();
        if (held.won) continue;
        giveUp.pastGate = firstCheckPointFrom(intact, intactTrack.partsFrom(heldTrack));
        const bool listed = kxtest::gateWalkedRound(level, names);
        std::string ways;  // every way round found, one line each
        const auto pastGate = [&](const RunOutcome& out, const std::string& how) {
            if (out.checkPoint < giveUp.pastGate) return;
            ways += "\n  " + how + " sets check-point " + std::to_string(giveUp.pastGate) + " in frame " +
                    std::to_string(out.checkPointFrames[static_cast<size_t>(giveUp.pastGate)]) +
                    ", which the normal replay sets only once the gate has acted";
        };
        pastGate(held, "the normal replay with it held");
        // Nor once the player restarts after losing: the replay's input plays on from the reached
        // check-point.
        const RunOutcome retried = runWith(replay, gate.entries, 10.0f, 600, kxtest::kRestarts);
        pastGate(retried, "the normal replay with it held and restarts");
        if (!listed) expectNoRestartWin(level, "the normal replay with gate " + names + " held", retried);
        // Nor is it walked round: the held run, cut before and just after it got stuck, then
        // improvised on.
        RunOptions options;
        options.makeLevel = [](int n) { return makeRunnerLevel(n, nullptr); };
        options.held = gate.entries;
        std::vector<kxtest::Bypass> found;
        // The continuations' processes are forks of this one: nothing buffered may be written twice.
        std::fflush(stdout);
        ASSERT_TRUE(kxtest::findBypasses(host_, options, replay, kxtest::cutFrames(held, replay.frameCount()),
                                         spread, giveUp, kxtest::availableCores(), &found, &error))
            << error;
        // The first way round of each cut says enough to play it again.
        for (size_t k = 0; k < found.size(); ++k) {
            const kxtest::Bypass& b = found[k];
            if (k > 0 && found[k - 1].cut == b.cut) continue;
            const std::string what =
                !b.checkPoint      ? ", wins"
                : b.anotherGravity ? ", sets check-point " + std::to_string(b.checkPoint) +
                                         " in another gravity than a restart there gives"
                                   : ", sets check-point " + std::to_string(b.checkPoint) + " past the gate";
            ways += "\n  the normal replay's first " + std::to_string(b.cut) + " frames, then " +
                    b.continuation + " (" + b.input + ")" + what + " in " + std::to_string(b.frames) +
                    " frames" +
                    (b.restarts ? " after " + std::to_string(b.restarts) +
                                      " restarts (each played on with its check-point's start replay)"
                                : "");
        }
        if (listed) {
            std::printf("known: level %d gate %s is walked round:%s\n", level, names.c_str(), ways.c_str());
            EXPECT_FALSE(ways.empty()) << "no continuation walks round it: take it off kGatesWalkedRound";
            continue;
        }
        EXPECT_TRUE(ways.empty()) << "walked round:" << ways;
    }
}

// The input after the frame the replay first reached a check-point, to be played from a restart
// there.
Replay inputFrom(const Replay& replay, int frame, int checkPoint) {
    Replay tail;
    tail.level = replay.level;
    tail.checkPoint = checkPoint;
    for (int f = frame; f < replay.frameCount(); ++f) tail.append(replay.inputAt(f));
    return tail;
}

// Started at a check-point that lies before one of its gates (as after a loss), with every gate
// held shut together, a level is not won: by the normal replay's input from where it reached that
// check-point, nor by a spread of blind inputs, with restarts. A check-point lies before a gate
// when the normal replay with that gate held still reaches it: the ball gets there without the
// gate having acted, so a restart there must find the gate still to pass. A check-point that no
// held run reaches lies past every gate, where nothing is left to hold and the level is rightly
// won. A won check-point before a gate fails the level unless it is listed, with why.
TEST_P(LevelChecksTest, NoCheckPointStartWinsWithEveryGateHeld) {
    const int level = GetParam();
    kxlevels::LevelDesign design;
    std::string error;
    ASSERT_TRUE(kxtest::loadLevelDesign(level, &design, &error)) << error;
    if (design.gates.empty()) GTEST_SKIP() << "level " << level << " names no gate";
    Replay normal;
    ASSERT_TRUE(Replay::load(replayPath(level, "normal"), &normal, &error)) << error;
    std::vector<std::string> everyGate;
    int beforeAGate = 0;  // the last check-point some held run reaches
    for (const kxlevels::LevelDesign::Gate& gate : design.gates) {
        everyGate.insert(everyGate.end(), gate.entries.begin(), gate.entries.end());
        const RunOutcome held = runWith(normal, gate.entries, 10.0f, 600);
        ASSERT_TRUE(held.refused.empty()) << held.refused;
        beforeAGate = std::max(beforeAGate, held.checkPoint);
    }
    const RunOutcome intact = runWith(normal, {}, 0.0f, 600);
    ASSERT_TRUE(intact.refused.empty()) << intact.refused;
    const int frames = static_cast<int>(3.0f * kTargetTimes[static_cast<size_t>(level - 1)] * 60.0f);
    std::vector<kxtest::NamedInput> inputs = kxtest::leftGoingBlindInputs(level, frames);
    for (const BlindInput& b : {BlindInput{"hold right", 0, 0}, BlindInput{"right and jump held", 1, 1},
                                BlindInput{"right, jump 1 of every 10 frames", 1, 10},
                                BlindInput{"right, jump 4 of every 20 frames", 4, 20},
                                BlindInput{"right, jump 8 of every 30 frames", 8, 30},
                                BlindInput{"right, jump 12 of every 45 frames", 12, 45},
                                BlindInput{"right, jump 16 of every 60 frames", 16, 60}})
        inputs.push_back({b.name, blindReplay(level, b, frames)});
    inputs.push_back({"nothing", Replay{}});
    inputs.back().replay.level = level;
    inputs.back().replay.append(ControlState{}, frames);
    const int checkPoints = restartPlaces(level).back();
    if (beforeAGate < checkPoints) {
        std::printf("level %d: check-points %d to %d lie past every gate\n", level, beforeAGate + 1,
                    checkPoints);
    }
    for (int checkPoint = 1; checkPoint <= checkPoints; ++checkPoint) {
        const char* why = kxtest::checkPointStartWin(level, checkPoint);
        if (checkPoint > beforeAGate) {
            EXPECT_EQ(why, nullptr) << "level " << level << " check-point " << checkPoint
                                    << " lies past every gate: take it off the list";
            continue;
        }
        std::vector<kxtest::NamedInput> here = inputs;
        if (checkPoint < static_cast<int>(intact.checkPointFrames.size())) {
            here.push_back({"the normal replay from where it reached the check-point",
                            inputFrom(normal, intact.checkPointFrames[static_cast<size_t>(checkPoint)], 0)});
        }
        bool won = false;
        for (kxtest::NamedInput& input : here) {
            input.replay.checkPoint = checkPoint;
            // Each start as a fresh game's, as the runner's: nothing that a run before it killed,
            // collected or switched is remembered at the check-point.
            host_.session() = LevelSession();
            // Given up only after a long stall, as the blind inputs that go left are: a run that dies
            // restarts behind where it got to and needs the time to get past it again.
            const RunOutcome out =
                runWith(input.replay, everyGate, kxtest::kDitherStallSeconds, 0, kxtest::kRestarts);
            ASSERT_TRUE(out.refused.empty()) << out.refused;
            if (!out.won) continue;
            won = true;
            if (why) break;
            ADD_FAILURE() << input.name << " wins level " << level << " from check-point " << checkPoint
                          << ", which a held gate's normal replay reaches, with every gate held ("
                          << kxtest::gateEntries(everyGate) << ")\n"
                          << out.summary();
        }
        if (why) {
            std::printf("known: level %d is won from check-point %d with every gate held: %s\n", level,
                        checkPoint, why);
            EXPECT_TRUE(won) << "no start at check-point " << checkPoint << " wins level " << level
                             << " with every gate held: take it off the list";
        }
    }
}

// A level is never won in the frames before its ball has been shown: a restart may place the ball
// where the camera has not yet come, and the exit door wins once it is open and the ball is off
// screen.
TEST_P(LevelChecksTest, NoCheckPointStartIsWonBeforeTheBallIsShown) {
    const int level = GetParam();
    for (const int checkPoint : restartPlaces(level)) {
        for (const bool right : {false, true}) {
            Replay replay;
            replay.level = level;
            replay.checkPoint = checkPoint;
            replay.append(kxtest::heldKeys(false, right, false), 240);
            int wonUnseen = -1;
            const RunOutcome out = runWith(replay, {}, 0.0f, 0, 0, [&wonUnseen](int frame, Level& built) {
                if (wonUnseen < 0 && built.state == kLevelWon && !built.ballShown()) wonUnseen = frame;
            });
            ASSERT_TRUE(out.refused.empty()) << out.refused;
            EXPECT_LT(wonUnseen, 0) << "level " << level << " from check-point " << checkPoint
                                    << (right ? ", right held," : " with no input")
                                    << " is won before its ball is shown, in frame " << wonUnseen;
        }
    }
}

// How much timing slack the normal replay leaves a human hand: from every check-point it reaches,
// kNoisyRuns copies exact up to there and with every input run's start moved by up to
// kTimingNoiseFrames either way after it. The share that wins is printed and written to
// artefacts/tolerance/level_NN.txt, and held to the level's floor (level_checks_table.h).
// And how much a player who restarts at a check-point has: kNoisyRuns copies of every restart
// place's start replay, noisy from its first frame; the wins of each are the table's figure
// (kCheckPointTolerances) and must reach a tenth of the level's own (the normal replay's copies
// noisy from the start), at least one.
TEST_P(LevelChecksTest, TheNormalReplayAndEveryCheckPointStartTolerateTimingNoise) {
    const int level = GetParam();
    Replay replay;
    std::string error;
    ASSERT_TRUE(Replay::load(replayPath(level, "normal"), &replay, &error)) << error;
    const RunOutcome intact = runWith(replay, {}, 0.0f, 600);
    ASSERT_TRUE(intact.refused.empty()) << intact.refused;
    ASSERT_TRUE(intact.won) << "intact\n" << intact.summary();
    // A noisy run is given up after 10 s without headway, or after the longest such stretch the
    // exact replay itself takes (a way that turns back left and down needs longer).
    // `played` gets the exact replay's run with that stall (won, unless no stall lets it win).
    const auto stallOf = [this](const Replay& exact, RunOutcome* played) {
        float stallSeconds = 10.0f;
        for (;;) {
            host_.session() = LevelSession();
            *played = runWith(exact, {}, stallSeconds, 600);
            if (played->won || stallSeconds >= 60.0f) return stallSeconds;
            stallSeconds += 5.0f;
        }
    };
    RunOutcome exactNormal;
    const float stallSeconds = stallOf(replay, &exactNormal);
    // Copies of `exact` noisy from `fromFrame`, each given up 8 s after the exact replay's win
    // (in `wonIn` frames) or after the stall; how many win. `ends` gets how the others ended.
    const auto noisyWins = [this](const Replay& exact, int fromFrame, int wonIn, float stall,
                                  std::string* ends = nullptr) {
        int wins = 0, lost = 0, stalled = 0;
        for (unsigned seed = 1; seed <= static_cast<unsigned>(kxtest::kNoisyRuns); ++seed) {
            const Replay noisy = exact.withTimingNoise(seed, kTimingNoiseFrames, fromFrame);
            const int extra = std::max(0, wonIn + 480 - noisy.frameCount());
            host_.session() = LevelSession();
            const RunOutcome out = runWith(noisy, {}, stall, extra);
            EXPECT_TRUE(out.refused.empty()) << out.refused;
            wins += out.won;
            lost += out.lost;
            stalled += out.stalled;
        }
        if (ends) {
            const int late = kxtest::kNoisyRuns - wins - lost - stalled;
            *ends = std::to_string(lost) + " lost, " + std::to_string(stalled) + " stalled, " +
                    std::to_string(late) + " not home 8 s after the exact replay";
        }
        return wins;
    };
    int wins = 0, runs = 0, levelWins = 0;
    std::string from;
    for (size_t checkPoint = 0; checkPoint < intact.checkPointFrames.size(); ++checkPoint) {
        const int here = noisyWins(replay, intact.checkPointFrames[checkPoint], intact.frames, stallSeconds);
        if (checkPoint == 0) levelWins = here;
        wins += here;
        runs += kxtest::kNoisyRuns;
        from += " " + std::to_string(checkPoint) + ":" + std::to_string(here);
    }
    const float share = static_cast<float>(wins) / static_cast<float>(runs);
    const float floor = kxtest::toleranceFloor(level);
    char line[256];
    std::snprintf(line, sizeof line,
                  "level %02d tolerance %.2f (%d of %d noisy runs win; from check-points%s; floor %.3g)\n",
                  level, static_cast<double>(share), wins, runs, from.c_str(), static_cast<double>(floor));
    std::string report = line;
    if (kxtest::listed(kxtest::kBelowToleranceFloor, level)) {
        EXPECT_LT(share, floor) << "level " << level << " meets its tolerance floor: take it off the list";
    } else {
        EXPECT_GE(share, floor) << line;
    }

    const int checkFloor = kxtest::checkPointToleranceFloor(levelWins);
    const std::vector<int> places = restartPlaces(level);
    const std::vector<Replay> starts = kxtest::checkPointStartReplays(level, places.back());
    std::string rows;
    for (size_t k = 1; k < places.size(); ++k) {
        const int checkPoint = places[k];
        const Replay& start = starts[k];
        if (start.frameCount() == 0) {
            EXPECT_TRUE(kxtest::listedCheckPoint(kxtest::kCheckPointsWithoutStartReplay, level, checkPoint))
                << "level " << level << " check-point " << checkPoint << " has no start replay to measure";
            continue;
        }
        RunOutcome exact;
        const float stall = stallOf(start, &exact);
        ASSERT_TRUE(exact.refused.empty()) << exact.refused;
        std::string ends = "its start replay does not win";
        const int here = exact.won ? noisyWins(start, 0, exact.frames, stall, &ends) : 0;
        const std::string why =
            here < checkFloor ? "\"below " + std::to_string(checkFloor) + ": " + ends + "\"" : "nullptr";
        std::snprintf(line, sizeof line, "    {%d, %d, %d, %s},\n", level, checkPoint, here, why.c_str());
        rows += line;
        const kxtest::CheckPointTolerance* row = kxtest::checkPointTolerance(level, checkPoint);
        if (!row) {
            ADD_FAILURE() << "level " << level << " check-point " << checkPoint << " wins " << here << " of "
                          << kxtest::kNoisyRuns << " noisy copies of its start replay: give it its row in "
                          << "kCheckPointTolerances";
            continue;
        }
        EXPECT_EQ(here, row->wins)
            << "level " << level << " check-point " << checkPoint << " wins " << here << " of "
            << kxtest::kNoisyRuns
            << " noisy copies of its start replay: its figure in kCheckPointTolerances is " << row->wins;
        if (row->why) {
            EXPECT_LT(here, checkFloor) << "level " << level << " check-point " << checkPoint
                                        << " meets its floor of " << checkFloor << ": take off its why";
        } else {
            EXPECT_GE(here, checkFloor)
                << "level " << level << " check-point " << checkPoint << " wins " << here << " of "
                << kxtest::kNoisyRuns << " noisy copies of its start replay, "
                << "below its floor of " << checkFloor << " (the level wins " << levelWins << ")";
        }
    }
    for (const kxtest::CheckPointTolerance& row : kxtest::kCheckPointTolerances) {
        EXPECT_TRUE(row.level != level || (row.checkPoint >= 1 && row.checkPoint <= places.back()))
            << "level " << level << " has no check-point " << row.checkPoint
            << ": take its row off kCheckPointTolerances";
    }
    std::snprintf(line, sizeof line, "level %02d check-point floor %d of %d; kCheckPointTolerances rows:\n",
                  level, checkFloor, kxtest::kNoisyRuns);
    report += line + rows;
    std::fputs(report.c_str(), stdout);
    const std::filesystem::path dir = std::filesystem::path(KX_ARTEFACTS_DIR) / "tolerance";
    std::error_code made;
    std::filesystem::create_directories(dir, made);
    char name[32];
    std::snprintf(name, sizeof name, "level_%02d.txt", level);
    EXPECT_TRUE(static_cast<bool>(std::ofstream(dir / name) << report))
        << (dir / name).string() << ": not written";
}

INSTANTIATE_TEST_SUITE_P(All, LevelChecksTest, ::testing::ValuesIn(kxtest::everyLevelNumber()),
                         kxtest::levelTestName);

// A ball that rises past the end of a plank or a corner is passing it, not standing on it. On a
// frozen copy of an earlier level 1 (its nailed plank above the crate's corner) with the crate
// held, this input climbs off the bank to the block's corner and, jump held, rises past the end of
// the nailed plank: a ball counted on the ground there jumps again from each and wins.
TEST_F(LevelRunsTest, ABallRisingPastAnEdgeDoesNotJumpAgainFromIt) {
    const std::string dir = hereDir() + "/fixtures/graze";
    Replay replay;
    std::string error;
    ASSERT_TRUE(Replay::load(dir + "/level_01_box1_graze.replay", &replay, &error)) << error;
    host_.levelDirectory = dir;
    // Its first 690 frames are the normal replay's, which leave the ball at the bank's foot.
    float ballX = 0.0f;
    const RunOutcome out = runWith(replay, {"box1"}, 0.0f, 600, 0, [&ballX](int frame, Level& level) {
        if (frame == 689 && level.player && level.player->node) ballX = level.player->node->getPosition().x;
    });
    ASSERT_TRUE(out.refused.empty()) << out.refused;
    EXPECT_GT(ballX, 2450.0f) << "the input no longer starts at the bank's foot";
    EXPECT_FALSE(out.won) << out.summary();
}

// The gate bypass check must be able to find what it looks for: on a fixture level whose gate (a
// light crate the ball pushes along the floor to the finish) a jump clears, the normal replay held
// at the gate is stuck, and the check's own cuts and continuations find the way round.
TEST_F(LevelRunsTest, TheGateBypassCheckFindsAGateWalkedRound) {
    LevelRecipe recipe;
    Replay replay;
    RunOptions options;
    ASSERT_NO_FATAL_FAILURE(loadFixture("bypass", &recipe, &replay, &options));
    std::string error;
    const auto play = [&](std::vector<std::string> held) {
        RunOptions o = options;
        o.held = std::move(held);
        o.stallSeconds = 10.0f;
        return LevelRunner(host_, o).run(replay);
    };
    const RunOutcome intact = play({});
    ASSERT_TRUE(intact.refused.empty()) << intact.refused;
    ASSERT_TRUE(intact.won) << intact.summary();
    const RunOutcome held = play({"box1"});
    ASSERT_FALSE(held.won) << held.summary();
    options.held = {"box1"};
    kxtest::GiveUp giveUp;
    giveUp.stallFrames = 120;
    giveUp.lastFrame = intact.frames + 480;
    std::vector<kxtest::Bypass> found;
    ASSERT_TRUE(kxtest::findBypasses(host_, options, replay, kxtest::cutFrames(held, replay.frameCount()),
                                     kxtest::improvisedContinuations(600), giveUp, kxtest::availableCores(),
                                     &found, &error))
        << error;
    ASSERT_FALSE(found.empty()) << "no continuation walks round the crate";
    // What it reports plays again: the replay's first frames up to the cut, then the continuation.
    Replay again = replay;
    again.runs.clear();
    for (int f = 0; f < found.front().cut; ++f) again.append(replay.inputAt(f));
    for (const kxtest::Continuation& c : kxtest::improvisedContinuations(600)) {
        if (c.name != found.front().continuation) continue;
        for (const ReplayRun& r : c.input.runs) again.append(r.state, r.frames);
    }
    RunOptions o = options;
    const RunOutcome replayed = LevelRunner(host_, o).run(again);
    EXPECT_TRUE(replayed.won) << found.front().continuation << " from frame " << found.front().cut << "\n"
                              << replayed.summary();
}

// Nor may a restart walk round a gate: on a fixture level whose crate, held, blocks the floor
// under a low roof, a ball that drops left into a tunnel runs under the crate past the
// check-point into a pit, and the restart there puts it beyond the crate. The check finds that
// way only when its continuations restart.
TEST_F(LevelRunsTest, TheGateBypassCheckFindsAGateWalkedRoundByARestart) {
    LevelRecipe recipe;
    Replay replay;
    RunOptions options;
    ASSERT_NO_FATAL_FAILURE(loadFixture("bypass_restart", &recipe, &replay, &options));
    std::string error;
    options.held = {"box1"};
    RunOptions heldOptions = options;
    heldOptions.stallSeconds = 10.0f;
    const RunOutcome held = LevelRunner(host_, heldOptions).run(replay);
    ASSERT_TRUE(held.refused.empty()) << held.refused;
    ASSERT_FALSE(held.won) << held.summary();
    for (const int restarts : {0, kxtest::kRestarts}) {
        SCOPED_TRACE(std::to_string(restarts) + " restarts");
        kxtest::GiveUp giveUp;
        giveUp.stallFrames = 120;
        giveUp.lastFrame = 1200;
        giveUp.restarts = restarts;
        giveUp.framesPerRestart = 600;
        std::vector<kxtest::Bypass> found;
        ASSERT_TRUE(kxtest::findBypasses(host_, options, replay, kxtest::cutFrames(held, replay.frameCount()),
                                         kxtest::improvisedContinuations(1200), giveUp,
                                         kxtest::availableCores(), &found, &error))
            << error;
        if (restarts == 0) {
            EXPECT_TRUE(found.empty()) << found.front().continuation << " wins without a restart";
        } else {
            ASSERT_FALSE(found.empty()) << "no continuation walks round the crate by a restart";
            EXPECT_GE(found.front().restarts, 1);
        }
    }
}

// A held gate is walked round as soon as a run sets a check-point that the normal replay sets only
// once the gate has acted, won or not: on the fixture above, the ball that drops into the tunnel
// runs under the held crate past the check-point, which the intact replay passes only after
// pushing the crate, and is lost in the pit. Without a restart it wins nothing, and the check
// finds it all the same.
TEST_F(LevelRunsTest, TheGateBypassCheckFindsACheckPointSetPastAHeldGate) {
    LevelRecipe recipe;
    Replay replay;
    RunOptions options;
    ASSERT_NO_FATAL_FAILURE(loadFixture("bypass_restart", &recipe, &replay, &options));
    std::string error;
    BallTrack intactTrack, heldTrack;
    RunOptions intactOptions = options;
    intactOptions.afterFrame = [&intactTrack](int f, Level& l) { intactTrack.see(f, l); };
    const RunOutcome intact = LevelRunner(host_, intactOptions).run(replay);
    ASSERT_TRUE(intact.won) << intact.summary();
    ASSERT_EQ(intact.checkPoint, 1) << intact.summary();
    options.held = {"box1"};
    RunOptions heldOptions = options;
    heldOptions.stallSeconds = 10.0f;
    heldOptions.afterFrame = [&heldTrack](int f, Level& l) { heldTrack.see(f, l); };
    const RunOutcome held = LevelRunner(host_, heldOptions).run(replay);
    ASSERT_FALSE(held.won) << held.summary();
    kxtest::GiveUp giveUp;
    giveUp.stallFrames = 120;
    giveUp.lastFrame = 1200;
    giveUp.pastGate = firstCheckPointFrom(intact, intactTrack.partsFrom(heldTrack));
    EXPECT_EQ(giveUp.pastGate, 1) << "the crate, held, changes the ball's course in frame "
                                  << intactTrack.partsFrom(heldTrack);
    std::vector<kxtest::Bypass> found;
    ASSERT_TRUE(kxtest::findBypasses(host_, options, replay, kxtest::cutFrames(held, replay.frameCount()),
                                     kxtest::improvisedContinuations(1200), giveUp, kxtest::availableCores(),
                                     &found, &error))
        << error;
    ASSERT_FALSE(found.empty()) << "no continuation sets the check-point past the crate";
    EXPECT_EQ(found.front().checkPoint, 1);
    EXPECT_EQ(found.front().restarts, 0);
}

TEST(LevelSourceChecksTest, SomethingStandsOnEveryScreenOfTheWay) {
    for (int level = 1; level <= 75; ++level) {
        kxlevels::LevelDesign design;
        std::string error;
        ASSERT_TRUE(kxtest::loadLevelDesign(level, &design, &error)) << error;
        if (levelChecks(level).known & kxtest::kDensity) continue;
        const kxlevels::EmptyStretch empty = kxlevels::widestEmptyStretch(design);
        EXPECT_LE(empty.widthPoints(), kScreenPoints) << "level " << level << " holds nothing from x "
                                                      << empty.from << " to " << empty.to << " (map units)";
    }
}

TEST(LevelSourceChecksTest, FastestTimesFitTheTargets) {
    for (const kxtest::LevelCheckRow& row : kxtest::kLevelChecks) {
        if (row.known & kxtest::kLength) continue;
        const float target = kTargetTimes[static_cast<size_t>(row.level - 1)];
        EXPECT_GE(row.fastest, 0.5f * target)
            << "level " << row.level << ": " << row.fastest << " s of " << target;
        EXPECT_LE(row.fastest, 0.9f * target)
            << "level " << row.level << ": " << row.fastest << " s of " << target;
    }
}

TEST(LevelSourceChecksTest, EveryLevelHasItsRowAndKnowsOnlyWhatItFails) {
    for (size_t k = 0; k < kxtest::kLevelChecks.size(); ++k) {
        const kxtest::LevelCheckRow& row = kxtest::kLevelChecks[k];
        EXPECT_EQ(row.level, static_cast<int>(k) + 1);
        // A level whose density or length passes is not listed for it (the other two need a run).
        kxlevels::LevelDesign design;
        std::string error;
        ASSERT_TRUE(kxtest::loadLevelDesign(row.level, &design, &error)) << error;
        if (row.known & kxtest::kDensity) {
            EXPECT_GT(kxlevels::widestEmptyStretch(design).widthPoints(), kScreenPoints)
                << "level " << row.level << " passes the density check: take it off the known list";
        }
        const float target = kTargetTimes[k];
        if (row.known & kxtest::kLength) {
            EXPECT_TRUE(row.fastest < 0.5f * target || row.fastest > 0.9f * target)
                << "level " << row.level << " fits its target time: take it off the known list";
        }
    }
}

}  // namespace
