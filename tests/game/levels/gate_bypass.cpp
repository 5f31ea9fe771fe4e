#include "tests/game/levels/gate_bypass.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <tuple>

#include "game/level/level.h"
#include "physics/world.h"
#include "tests/game/levels/blind_inputs.h"

namespace kxtest {

namespace {

// Rolls one way for `frames`, jump held `press` frames of every `period` (press == period: held).
void rhythm(Replay* input, bool left, int press, int period, int frames) {
    for (int f = 0; f < frames; ++f) input->append(heldKeys(left, !left, f % period < press));
}

std::string runsText(const std::vector<ReplayRun>& runs) {
    std::string text;
    for (const ReplayRun& r : runs) text += (text.empty() ? "" : ", ") + r.toText();
    return text;
}

enum class End : int32_t { kWon, kPastGate, kAnotherGravity, kLost, kStalled, kOutOfTime };

// A continuation's verdict, written by its process on the shared pipe in one piece.
struct Verdict {
    int32_t cut;
    int32_t continuation;
    End end;
    int32_t frames;
    int32_t restarts;
    int32_t checkPoint;
};

}  // namespace

std::vector<Continuation> improvisedContinuations(int frames) {
    std::vector<Continuation> spread;
    // An opening of held runs, then a rhythm for the rest.
    const auto add = [&](std::string name, std::vector<ReplayRun> opening, bool left, int press, int period) {
        Continuation c{std::move(name), {}, 0};
        for (const ReplayRun& r : opening) c.input.append(r.state, r.frames);
        c.opening = c.input.frameCount();
        rhythm(&c.input, left, press, period, frames - c.input.frameCount());
        spread.push_back(std::move(c));
    };
    const ControlState none, l = heldKeys(true, false, false), lj = heldKeys(true, false, true),
                             rj = heldKeys(false, true, true);
    Replay leftFirst;
    rhythm(&leftFirst, true, 4, 30, 240);
    // A run-up jump; a hop back and a run; a wait and a run; left a while first, then right:
    // each has walked round a gate its level source said held. (Plain jump mashing from the
    // cuts, more rhythms, back-ups and waits, and more cuts found nothing these miss, at several
    // times the cost; the blind inputs mash from the start.)
    add("back 60, run and jump", {{60, l}}, false, 1, 1);
    add("jump, hop back 50, run and jump", {{10, rj}, {50, lj}}, false, 1, 1);
    add("wait 2 s, run and jump", {{120, none}}, false, 1, 1);
    add("left jumping 4 of every 30 for 4 s, then right", leftFirst.runs, false, 4, 30);
    return spread;
}

std::vector<int> cutFrames(const RunOutcome& held, int inputFrames) {
    std::vector<int> cuts;
    const int stuck = std::min(held.lastHeadway, inputFrames);
    // Past the input the ball rolls on where it got stuck; a lost run ends where it was lost.
    const int last = held.lost ? held.frames - 1 : std::max(stuck, inputFrames);
    // Well before the gate, where a run-up or a wait still changes the approach, and just after
    // the ball stops at it.
    for (int before : {360, -5}) {
        const int cut = std::clamp(stuck - before, 1, std::max(1, last));
        if (std::find(cuts.begin(), cuts.end(), cut) == cuts.end()) cuts.push_back(cut);
    }
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

bool findBypasses(ReplayHost& host, RunOptions options, const Replay& replay, const std::vector<int>& cuts,
                  const std::vector<Continuation>& spread, GiveUp giveUp, int jobs,
                  std::vector<Bypass>* found, std::string* error) {
    if (cuts.empty() || spread.empty()) return true;
    int longest = 0, longestStart = 0;
    for (const Continuation& c : spread) longest = std::max(longest, c.input.frameCount());
    for (const Replay& r : giveUp.startReplays) longestStart = std::max(longestStart, r.frameCount());
    // A restart may hand the run to a start replay, played to its end and 8 s more.
    constexpr int kPastStartReplay = 480;
    const int lastCut = cuts.back();
    int fds[2];
    if (::pipe(fds) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // The prefix is played in a process of its own, which forks the continuations and waits for
    // them; this process only gathers their verdicts.
    const pid_t driver = ::fork();
    if (driver < 0) {
        *error = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (driver == 0) {
        ::close(fds[0]);
        // The runner reads its input from this replay frame by frame, so a forked copy that
        // rewrites the runs past its cut plays the continuation from there on.
        Replay played = replay;
        options.extraFrames = std::max(0, lastCut + longest - played.frameCount()) + 1 +
                              giveUp.restarts * (longestStart + kPastStartReplay);
        options.stallSeconds = 0.0f;
        // Only a continuation restarts: the prefix is cut before its loss is retried.
        options.maxRetries = giveUp.restarts;
        int running = 0;
        bool continuing = false;
        int cutIndex = -1, continuationIndex = -1, end = 0, headwayFrom = 0, restarts = 0, cutCheckPoint = 0;
        int taken = 0;  // the last check-point whose gravity was looked at
        Headway headway;
        const auto finish = [&](End how, int frame) {
            const Verdict v{cutIndex, continuationIndex,
                            how,      frame - cuts[static_cast<size_t>(cutIndex)] + 1,
                            restarts, host.session().checkPoint};
            [[maybe_unused]] const ssize_t n = ::write(fds[1], &v, sizeof v);
            ::_exit(0);
        };
        const auto reapAll = [&running]() {
            while (running > 0 && ::wait(nullptr) > 0) --running;
        };
        options.afterFrame = [&](int frame, Level& level) {
            if (continuing) {
                // The verdict is known once the level is won or lost, before its delayed end.
                if (level.state == kLevelWon || host.wonSignal) finish(End::kWon, frame);
                if (host.session().checkPoint >= giveUp.pastGate) finish(End::kPastGate, frame);
                for (; taken < host.session().checkPoint; ++taken) {
                    const size_t k = static_cast<size_t>(taken + 1);
                    const float pull = k < giveUp.restartGravity.size() ? giveUp.restartGravity[k] : 0.0f;
                    if (pull * level.world->GetGravity().y < 0) finish(End::kAnotherGravity, frame);
                }
                if (frame + 1 >= end) finish(level.state == kLevelLost ? End::kLost : End::kOutOfTime, frame);
                // A loss is final once the restarts are used up or no check-point past the cut's was set.
                const auto lostForGood = [&] {
                    return restarts >= giveUp.restarts || host.session().checkPoint <= cutCheckPoint;
                };
                if (host.retrySignal) {
                    // The runner builds the level again from the reached check-point after this frame.
                    if (lostForGood()) finish(End::kLost, frame);
                    ++restarts;
                    headway = Headway{};
                    headwayFrom = frame + 1;
                    const size_t reached = static_cast<size_t>(host.session().checkPoint);
                    if (reached < giveUp.startReplays.size() &&
                        giveUp.startReplays[reached].frameCount() > 0) {
                        // The player plays on as the check-point's start replay shows the way.
                        const Replay& from = giveUp.startReplays[reached];
                        Replay on;
                        for (int f = 0; f <= frame; ++f) on.append(played.inputAt(f));
                        for (const ReplayRun& r : from.runs) on.append(r.state, r.frames);
                        played.runs = on.runs;
                        end = frame + 1 + from.frameCount() + kPastStartReplay;
                        // A start replay that waits first (for a lift, a boss) makes no headway then.
                        for (const ReplayRun& r : from.runs) {
                            if (r.state.left || r.state.right || r.state.jump) break;
                            headwayFrom += r.frames;
                        }
                        return;
                    }
                    end = std::min(end + giveUp.framesPerRestart,
                                   cuts[static_cast<size_t>(cutIndex)] +
                                       spread[static_cast<size_t>(continuationIndex)].input.frameCount());
                    return;
                }
                if (level.state == kLevelLost) {
                    if (lostForGood()) finish(End::kLost, frame);
                    // Lost, and waiting for the restart: no headway is to be had until it.
                    headwayFrom = frame + 1;
                    return;
                }
                headway.see(frame, level);
                if (frame - std::max(headway.lastGain, headwayFrom) > giveUp.stallFrames)
                    finish(End::kStalled, frame);
                return;
            }
            for (size_t k = 0; k < cuts.size(); ++k) {
                if (frame + 1 != cuts[k]) continue;
                for (size_t c = 0; c < spread.size(); ++c) {
                    if (running >= jobs && ::wait(nullptr) > 0) --running;
                    const pid_t pid = ::fork();
                    if (pid < 0) ::_exit(2);
                    if (pid == 0) {
                        continuing = true;
                        cutIndex = static_cast<int>(k);
                        continuationIndex = static_cast<int>(c);
                        end = std::min(cuts[k] + spread[c].input.frameCount(), giveUp.lastFrame);
                        headwayFrom = cuts[k] + spread[c].opening;
                        cutCheckPoint = taken = host.session().checkPoint;
                        Replay cutReplay;
                        for (int f = 0; f < cuts[k]; ++f) cutReplay.append(replay.inputAt(f));
                        for (const ReplayRun& r : spread[c].input.runs) cutReplay.append(r.state, r.frames);
                        played.runs = cutReplay.runs;
                        headway = Headway{};
                        headway.see(frame, level);
                        return;
                    }
                    ++running;
                }
            }
            if (frame + 1 >= lastCut) {
                reapAll();
                ::_exit(0);
            }
        };
        LevelRunner runner(host, options);
        const RunOutcome out = runner.run(played);
        // A continuation the runner stopped before its end had come: out of time all the same.
        if (continuing) finish(End::kOutOfTime, out.frames - 1);
        reapAll();
        ::_exit(0);
    }
    ::close(fds[1]);
    size_t verdicts = 0;
    Verdict v;
    for (;;) {
        const ssize_t n = ::read(fds[0], &v, sizeof v);
        if (n < 0 && errno == EINTR) continue;
        if (n != static_cast<ssize_t>(sizeof v)) break;
        ++verdicts;
        if (v.end != End::kWon && v.end != End::kPastGate && v.end != End::kAnotherGravity) continue;
        const Continuation& c = spread[static_cast<size_t>(v.continuation)];
        Replay played;
        for (const ReplayRun& r : c.input.runs) {
            const int left = v.frames - played.frameCount();
            if (left <= 0) break;
            played.append(r.state, std::min(left, r.frames));
        }
        found->push_back({cuts[static_cast<size_t>(v.cut)], c.name, v.frames, v.restarts,
                          v.end == End::kWon ? 0 : v.checkPoint, v.end == End::kAnotherGravity,
                          runsText(played.runs)});
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(driver, &status, 0);
    const size_t expected = cuts.size() * spread.size();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || verdicts != expected) {
        *error = "the continuations' processes gave " + std::to_string(verdicts) + " of " +
                 std::to_string(expected) + " verdicts (driver status " + std::to_string(status) + ")";
        return false;
    }
    // The verdicts come in as the processes end; the list does not depend on that.
    std::sort(found->begin(), found->end(), [](const Bypass& a, const Bypass& b) {
        return std::tie(a.cut, a.frames, a.continuation) < std::tie(b.cut, b.frames, b.continuation);
    });
    return true;
}

int availableCores() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

}  // namespace kxtest
