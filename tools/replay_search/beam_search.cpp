#include "tools/replay_search/beam_search.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "game/core/game_mode.h"
#include "game/core/game_tables.h"
#include "tools/replay_search/search_protocol.h"

namespace search {

namespace {

struct Candidate {
    int id = 0;
    int parent = -1;  // the state this one continues (the run's history)
    int host = -1;    // the simulation that plays its segment: the parent, or the root for a restored state
    Replay input;     // every frame from the start of the run
    std::vector<SegmentRun> segment;
    int fd = -1;  // the waiting simulation, while it lives
    bool reported = false;
    Report report;
};

// The segments tried from every state: each key combination held for the whole segment, and a
// short tap of jump followed by the same direction held.
std::vector<std::vector<SegmentRun>> segmentsOf(int frames) {
    const uint8_t L = 1, R = 2, J = 4;
    std::vector<std::vector<SegmentRun>> out;
    for (uint8_t keys : {R, uint8_t(R | J), L, uint8_t(L | J), uint8_t(0), J})
        out.push_back({{frames, keys}});
    const int tap = std::min(3, frames - 1);
    for (uint8_t keys : {R, L, uint8_t(0)}) {
        out.push_back({{tap, uint8_t(keys | J)}, {frames - tap, keys}});
    }
    return out;
}

// A leap of progress this large (a check-point, a blow to a boss) begins a new section.
constexpr float kMilestone = 5000.0f;
// States that differ by less than this in progress over the freshness window stand still.
constexpr float kFreshGain = 24.0f;
// A widened beam shares its places among the arrangements of the other movable bodies, at least
// this many each.
constexpr int kPerArrangement = 2;
// In a boss fight the beam also keeps the best state of each part of the room (cells of this
// many points across and up), at most twice the beam's width of them: a greedy beam runs at the
// boss and is hit, while a state that keeps away on the stairs or by a wall (worth less until
// then) is the one that survives the charge.
constexpr float kNicheWidth = 128.0f;
constexpr float kNicheHeight = 160.0f;
// A boss fight has pauses (the boss's round, its rest, the next wave of its boxes) longer than a
// level's usual stall.
constexpr int kBossStallFrames = 900;

class Coordinator {
public:
    Coordinator(const Replay& header, const SearchOptions& options) : header_(header), options_(options) {}
    ~Coordinator() {
        for (Candidate& c : candidates_) closeCandidate(c, true);
        if (listen_ >= 0) ::close(listen_);
        if (root_ > 0) ::waitpid(root_, nullptr, 0);
    }

    SearchResult run(const std::function<void(const std::string&)>& startRoot) {
        SearchResult result;
        const std::string name = socketName(static_cast<int>(::getpid()));
        listen_ = listenOn(name);
        if (listen_ < 0) {
            result.message = "cannot open the search's socket";
            return result;
        }
        std::fflush(nullptr);  // nothing buffered is written twice
        root_ = ::fork();
        if (root_ == 0) {
            ::close(listen_);
            startRoot(name);
            ::_exit(0);
        }
        candidates_.push_back(Candidate{});
        candidates_[0].input = header_;
        candidates_[0].input.runs.clear();
        inFlight_ = 1;
        if (!gather({})) {
            result.message = "the level did not start";
            return result;
        }
        if (candidates_[0].report.status == kRefused) {
            result.message = "the level file was refused";
            return result;
        }
        if (candidates_[0].report.status != kAlive) {
            result.message = "the level ended before its first frame";
            return result;
        }
        int first = 0;  // the state the search starts from: the root, or the end of the prefix
        if (!options_.prefix.empty()) {
            Candidate c;
            c.id = first = 1;
            c.parent = c.host = 0;
            c.input = candidates_[0].input;
            for (const ReplayRun& run : options_.prefix) {
                c.input.append(run.state, run.frames);
                c.segment.push_back({run.frames, keysOf(run.state)});
            }
            if (c.segment.size() > static_cast<size_t>(kMaxSegmentRuns)) {
                result.message = "the prefix has more than " + std::to_string(kMaxSegmentRuns) + " runs";
                return result;
            }
            candidates_.push_back(std::move(c));
            if (!gather({first})) {
                result.message = "a simulation stopped answering";
                return result;
            }
            const Candidate& end = candidates_[static_cast<size_t>(first)];
            if (end.report.status == kWon && reachesGoal(end.report)) return found(end, result);
            if (end.report.status != kAlive) {
                result.message = "the prefix's run ended at frame " + std::to_string(end.report.frame);
                return result;
            }
            if (options_.verbose) {
                std::fprintf(stderr, "the prefix ends at frame %d, progress %.1f at (%.0f, %.0f) cp %d\n",
                             end.report.frame, static_cast<double>(end.report.progress),
                             static_cast<double>(end.report.x), static_cast<double>(end.report.y),
                             end.report.checkPoint);
            }
        }
        const Report& root = candidates_[static_cast<size_t>(first)].report;
        int maxFrames = options_.maxFrames;
        if (maxFrames <= 0) {
            const float target = kTargetTimes[static_cast<size_t>(header_.level - 1)];
            // Time attack needs a ratio of at most 2 to the target (plus 2 s); a normal run may dawdle more.
            const float ratio = header_.mode == kModeTimeAttack ? 2.0f : 3.0f;
            maxFrames = static_cast<int>(std::lround((target + 2.0f) * ratio * 60.0f)) + 120;
        }
        bossFight_ = root.bossFight != 0;
        const int startFrame = root.frame;
        const int segmentFrames = options_.segmentFrames;
        const int stallFrames =
            bossFight_ ? std::max(options_.stallFrames, kBossStallFrames) : options_.stallFrames;
        const int stallWindow = std::max(2, (stallFrames + segmentFrames - 1) / segmentFrames);
        freshWindow_ = std::max(2, (60 + segmentFrames - 1) / segmentFrames);

        // kept[g]: the beam after generation g, and the first generation of the current section
        // (where a stalled search starts again): a section begins at a check-point or at a leap
        // of progress (a blow to a boss), so a retry keeps what was won before.
        std::vector<std::vector<int>> kept = {{first}};
        std::vector<int> beam = {first};
        int sectionStart = 0, sectionCheckPoint = root.checkPoint;
        float sectionBase = root.progress;
        float best = -std::numeric_limits<float>::infinity();
        int bestGeneration = 0;
        int lastFresh = 0;
        int attempt = 0;     // widened searches since the search last passed a stall point
        bool spent = false;  // the last of them stalled too: the normal beam goes on from there
        float stuckAt = -std::numeric_limits<float>::infinity();
        const auto segments = segmentsOf(segmentFrames);
        for (int generation = 1;; ++generation) {
            result.generations += 1;
            std::vector<int> born;
            // Segment-major order: consecutive candidates have different parents, so forks of
            // several parents run side by side instead of queueing at one.
            for (const auto& segment : segments) {
                for (int parent : beam) {
                    Candidate c;
                    c.id = static_cast<int>(candidates_.size());
                    c.parent = parent;
                    c.host = parent;
                    c.input = candidates_[static_cast<size_t>(parent)].input;
                    c.segment = segment;
                    for (const SegmentRun& run : segment) c.input.append(stateOf(run.keys), run.frames);
                    born.push_back(c.id);
                    candidates_.push_back(std::move(c));
                }
            }
            result.candidates += static_cast<long>(born.size());
            if (!gather(born)) {
                result.message = "a simulation stopped answering";
                return result;
            }
            for (int parent : beam) closeCandidate(candidates_[static_cast<size_t>(parent)]);

            const Candidate* winner = nullptr;
            std::vector<int> alive;
            int crashed = 0;
            for (int id : born) {
                Candidate& c = candidates_[static_cast<size_t>(id)];
                const Report& r = c.report;
                if (r.status == kCrashed) ++crashed;
                if (r.status == kWon && reachesGoal(r) && (!winner || r.frame < winner->report.frame))
                    winner = &c;
                if (r.status == kAlive) alive.push_back(id);
            }
            if (crashed > 0) {
                result.message = std::to_string(crashed) + " simulations crashed in generation " +
                                 std::to_string(generation);
                return result;
            }
            if (winner) return found(*winner, result);
            const bool widened = attempt > 0 && !spent && best <= stuckAt + kFreshGain;
            const int width = widened ? options_.beamWidth * (4 << (attempt - 1)) : options_.beamWidth;
            beam = select(alive, width, widened);
            for (int id : alive) {
                if (std::find(beam.begin(), beam.end(), id) == beam.end()) {
                    Candidate& c = candidates_[static_cast<size_t>(id)];
                    closeCandidate(c);
                    c.input = Replay();  // only the kept states' input is needed again
                }
            }
            for (int id : born) {
                if (candidates_[static_cast<size_t>(id)].report.status != kAlive) {
                    candidates_[static_cast<size_t>(id)].input = Replay();
                }
            }
            kept.resize(static_cast<size_t>(generation));
            kept.push_back(beam);

            // Where the search stands: its best progress, whether any state still moves on, and
            // the check-point section it is in.
            float top = -std::numeric_limits<float>::infinity();
            int topCheckPoint = sectionCheckPoint;
            for (int id : beam) {
                const Report& r = candidates_[static_cast<size_t>(id)].report;
                if (r.progress > top) top = r.progress;
                topCheckPoint = std::max(topCheckPoint, r.checkPoint);
                if (fresh(id)) lastFresh = generation;
            }
            if (topCheckPoint != sectionCheckPoint || top >= sectionBase + kMilestone) {
                sectionCheckPoint = topCheckPoint;
                sectionBase = top;
                sectionStart = generation;
            }
            if (top > best + 0.5f) {
                best = top;
                bestGeneration = generation;
            }
            if (attempt > 0 && best > stuckAt + kFreshGain) {
                attempt = 0;  // past the stall point: a new one gets its own retries
                spent = false;
            }
            if (options_.verbose && !beam.empty()) {
                const Report& front = candidates_[static_cast<size_t>(beam.front())].report;
                double cpu = 0;
                for (int id : born) cpu += candidates_[static_cast<size_t>(id)].report.cpuSeconds;
                std::fprintf(stderr,
                             "generation %d: frame %d, %zu alive, %zu kept%s, best progress %.1f at (%.0f, "
                             "%.0f) cp %d, "
                             "%.1f ms processor time per candidate\n",
                             generation, front.frame, alive.size(), beam.size(), widened ? " (widened)" : "",
                             static_cast<double>(front.progress), static_cast<double>(front.x),
                             static_cast<double>(front.y), front.checkPoint,
                             1000.0 * cpu / static_cast<double>(born.size()));
            }

            // A dead end ends the search once its retries are spent; a mere stall then lets the
            // normal beam go on from where it stands (a boss may take long to give it a chance).
            std::string stall;
            if (beam.empty()) {
                stall =
                    "every run was lost by frame " + std::to_string(startFrame + generation * segmentFrames);
            } else if (candidates_[static_cast<size_t>(beam.front())].report.frame >= maxFrames) {
                stall = "no win within " + std::to_string(maxFrames) + " frames";
            }
            if (!stall.empty() && attempt >= options_.retries) {
                result.message = stall;
                return result;
            }
            const bool stalled =
                widened ? generation - lastFresh >= stallWindow : generation - bestGeneration >= stallWindow;
            if (stall.empty() && stalled && widened && attempt >= options_.retries) {
                spent = true;
                if (options_.verbose)
                    std::fprintf(stderr, "the widened search stalled too: going on with the normal beam\n");
            }
            if (stall.empty() && stalled && attempt < options_.retries) {
                char text[120];
                std::snprintf(text, sizeof text, "progress stalled at %.1f by frame %d",
                              static_cast<double>(best), startFrame + generation * segmentFrames);
                stall = text;
            }
            if (stall.empty()) continue;
            // Search the section again, wider and varied, from its first generation.
            attempt += 1;
            stuckAt = std::max(stuckAt, best);
            if (beam.empty()) {
                // The states kept in the last moments before every run was lost were doomed (they
                // overshot, or waited where they were bound to fall): the retry ranks them last.
                for (int g = std::max(sectionStart + 1, generation - freshWindow_); g < generation; ++g) {
                    for (int id : kept[static_cast<size_t>(g)])
                        doomed_.insert(candidates_[static_cast<size_t>(id)].report.hash);
                }
            }
            for (int id : beam) closeCandidate(candidates_[static_cast<size_t>(id)]);
            generation = sectionStart;
            kept.resize(static_cast<size_t>(generation) + 1);
            beam = restore(kept.back());
            if (beam.empty()) {
                result.message = stall + "; the section's states could not be made again";
                return result;
            }
            best = -std::numeric_limits<float>::infinity();
            bestGeneration = lastFresh = generation;
            if (options_.verbose) {
                std::fprintf(stderr, "%s: searching again from generation %d, beam %d\n", stall.c_str(),
                             generation, options_.beamWidth * (4 << (attempt - 1)));
            }
        }
    }

private:
    // The replay of a run that reached the goal: its input up to the winning frame.
    SearchResult found(const Candidate& winner, SearchResult result) const {
        result.found = true;
        result.replay = header_;
        result.replay.runs.clear();
        int left = winner.report.frame;
        for (const ReplayRun& run : winner.input.runs) {
            if (left <= 0) break;
            result.replay.append(run.state, std::min(left, run.frames));
            left -= run.frames;
        }
        char text[160];
        std::snprintf(text, sizeof text, "won at frame %d, level time %.3f", winner.report.frame,
                      static_cast<double>(winner.report.levelTime));
        result.message = text;
        if (header_.mode == kModeTimeAttack) {
            result.message += ", time medal " + std::to_string(winner.report.timeMedal);
        } else {
            result.message += ", check-point " + std::to_string(winner.report.checkPoint) + " of " +
                              std::to_string(winner.report.checkPoints - 1);
        }
        return result;
    }

    bool reachesGoal(const Report& r) const {
        if (header_.mode == kModeTimeAttack) return r.timeMedal >= 1;
        return r.checkPoint >= r.checkPoints - 1;
    }

    float progressOf(int id) const { return candidates_[static_cast<size_t>(id)].report.progress; }

    bool doomed(int id) const { return doomed_.count(candidates_[static_cast<size_t>(id)].report.hash) != 0; }

    // A state still moving on: it gained progress over the last freshness window (or its run is
    // younger than that).
    bool fresh(int id) const {
        int ancestor = id;
        for (int i = 0; i < freshWindow_; ++i) {
            ancestor = candidates_[static_cast<size_t>(ancestor)].parent;
            if (ancestor < 0) return true;
        }
        return progressOf(id) > progressOf(ancestor) + kFreshGain;
    }

    // How long the run has held nothing, up to now.
    int idleFrames(int id) const {
        const std::vector<ReplayRun>& runs = candidates_[static_cast<size_t>(id)].input.runs;
        if (runs.empty() || !(runs.back().state == ControlState{})) return 0;
        return runs.back().frames;
    }

    // The best states, at most one per cell of position and speed, so the beam stays varied.
    // A widened beam also tells apart the arrangements of the other movable bodies (each gets an
    // equal share of the beam, so one arrangement cannot crowd out the others), and ranks the
    // states still moving on before those that stopped, and states known to be doomed last.
    std::vector<int> select(std::vector<int> alive, int width, bool widened) const {
        std::map<int, bool> moving;
        std::set<uint64_t> distinct;
        if (widened) {
            for (int id : alive) {
                moving[id] = fresh(id);
                distinct.insert(candidates_[static_cast<size_t>(id)].report.objects);
            }
        }
        const int share = std::max(kPerArrangement, width / std::max(1, static_cast<int>(distinct.size())));
        std::sort(alive.begin(), alive.end(), [&](int a, int b) {
            if (widened && doomed(a) != doomed(b)) return doomed(b);
            if (widened && moving[a] != moving[b]) return moving[a];
            const float pa = progressOf(a), pb = progressOf(b);
            if (pa != pb) return pa > pb;
            return a < b;
        });
        std::set<std::tuple<int, int, int, int, int, uint64_t>> cells;
        std::set<uint64_t> states;
        std::map<uint64_t, int> arrangements;
        std::vector<int> out;
        auto cellOf = [widened](const Report& r) {
            return std::make_tuple(r.checkPoint, static_cast<int>(std::floor(r.x / 12.0f)),
                                   static_cast<int>(std::floor(r.y / 12.0f)),
                                   static_cast<int>(std::lround(r.vx)),
                                   static_cast<int>(std::lround(r.vy / 2.0f)), widened ? r.objects : 0);
        };
        // A state is taken once, and only into a cell no better state holds.
        auto taken = [&](const Report& r) {
            return states.count(r.hash) != 0 || cells.count(cellOf(r)) != 0;
        };
        auto take = [&](int id, const Report& r) {
            states.insert(r.hash);
            cells.insert(cellOf(r));
            arrangements[widened ? r.objects : 0] += 1;
            out.push_back(id);
        };
        if (bossFight_) {
            std::set<std::tuple<int, int, int>> niches;
            for (int id : alive) {
                if (static_cast<int>(niches.size()) >= 2 * width) break;
                const Report& r = candidates_[static_cast<size_t>(id)].report;
                const auto niche =
                    std::make_tuple(r.checkPoint, static_cast<int>(std::floor(r.x / kNicheWidth)),
                                    static_cast<int>(std::floor(r.y / kNicheHeight)));
                if (niches.count(niche) || taken(r)) continue;
                niches.insert(niche);
                take(id, r);
            }
        }
        const size_t limit = out.size() + static_cast<size_t>(width);
        for (int id : alive) {
            if (out.size() >= limit) break;
            const Report& r = candidates_[static_cast<size_t>(id)].report;
            if (widened && arrangements[r.objects] >= share) continue;
            if (taken(r)) continue;
            take(id, r);
        }
        if (options_.waitFrames > 0) {
            for (int id : alive) {
                const Report& r = candidates_[static_cast<size_t>(id)].report;
                const int idle = idleFrames(id);
                if (idle == 0 || idle > options_.waitFrames || taken(r)) continue;
                take(id, r);
                break;
            }
        }
        // In the order of rank, the best first.
        std::map<int, size_t> rank;
        for (size_t i = 0; i < alive.size(); ++i) rank[alive[i]] = i;
        std::sort(out.begin(), out.end(), [&rank](int a, int b) { return rank[a] < rank[b]; });
        return out;
    }

    // Makes the given states again: the root simulation plays each one's whole input from the
    // start (the level is deterministic, so the state is the same). The root itself stays.
    std::vector<int> restore(const std::vector<int>& ids) {
        if (ids.size() == 1 && ids.front() == 0) return ids;
        std::vector<int> made;
        for (int id : ids) {
            const Candidate& old = candidates_[static_cast<size_t>(id)];
            Candidate c;
            c.id = static_cast<int>(candidates_.size());
            c.parent = old.parent;
            c.host = 0;
            c.input = old.input;
            for (const ReplayRun& run : old.input.runs) c.segment.push_back({run.frames, keysOf(run.state)});
            if (c.segment.size() > static_cast<size_t>(kMaxSegmentRuns)) return {};
            made.push_back(c.id);
            candidates_.push_back(std::move(c));
        }
        if (!gather(made)) return {};
        std::vector<int> out;
        for (int id : made) {
            if (candidates_[static_cast<size_t>(id)].report.status == kAlive) out.push_back(id);
        }
        return out;
    }

    void closeCandidate(Candidate& c, bool evenTheRoot = false) {
        if (c.fd < 0 || (c.id == 0 && !evenTheRoot)) return;
        static Command exit;
        exit.op = kExit;
        exit.runCount = 0;
        sendAll(c.fd, &exit, commandSize(0));
        ::close(c.fd);
        c.fd = -1;
    }

    // Sends the segments of these candidates to their parents, at most `jobs` playing at once,
    // and waits for every report.
    bool gather(const std::vector<int>& ids) {
        size_t next = 0;
        std::set<int> parents;
        for (int id : ids) parents.insert(candidates_[static_cast<size_t>(id)].host);
        while (next < ids.size() || inFlight_ > 0) {
            while (next < ids.size() && inFlight_ < options_.jobs) {
                const Candidate& c = candidates_[static_cast<size_t>(ids[next++])];
                static Command command;
                command.op = kExpand;
                command.id = c.id;
                command.runCount = static_cast<int32_t>(std::min<size_t>(c.segment.size(), kMaxSegmentRuns));
                for (int i = 0; i < command.runCount; ++i)
                    command.runs[i] = c.segment[static_cast<size_t>(i)];
                if (!sendAll(candidates_[static_cast<size_t>(c.host)].fd, &command,
                             commandSize(command.runCount))) {
                    return false;
                }
                ++inFlight_;
            }
            std::vector<pollfd> polls = {{listen_, POLLIN, 0}};
            for (int p : parents) polls.push_back({candidates_[static_cast<size_t>(p)].fd, POLLIN, 0});
            const int ready = ::poll(polls.data(), polls.size(), 600000);
            if (ready <= 0) return false;
            if (polls[0].revents & POLLIN) {
                const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                Report r;
                if (fd < 0 || ::recv(fd, &r, sizeof r, 0) != static_cast<ssize_t>(sizeof r) || r.id < 0 ||
                    r.id >= static_cast<int>(candidates_.size())) {
                    if (fd >= 0) ::close(fd);
                    return false;
                }
                Candidate& c = candidates_[static_cast<size_t>(r.id)];
                c.report = r;
                c.reported = true;
                if (r.status == kAlive) {
                    c.fd = fd;
                } else {
                    ::close(fd);
                }
                --inFlight_;
            }
            for (size_t i = 1; i < polls.size(); ++i) {
                if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                Report r;
                if (::recv(polls[i].fd, &r, sizeof r, 0) != static_cast<ssize_t>(sizeof r)) return false;
                if (r.kind != kChildDied || r.id < 0 || r.id >= static_cast<int>(candidates_.size()))
                    continue;
                Candidate& c = candidates_[static_cast<size_t>(r.id)];
                if (c.reported) continue;
                c.report = r;
                c.reported = true;
                --inFlight_;
            }
        }
        return true;
    }

    Replay header_;
    SearchOptions options_;
    std::vector<Candidate> candidates_;
    int listen_ = -1;
    pid_t root_ = -1;
    int inFlight_ = 0;
    int freshWindow_ = 4;
    bool bossFight_ = false;
    std::set<uint64_t> doomed_;  // states of runs that were all lost soon after
};

}  // namespace

SearchResult beamSearch(const Replay& header, const SearchOptions& options,
                        const std::function<void(const std::string&)>& startRoot) {
    Coordinator coordinator(header, options);
    return coordinator.run(startRoot);
}

}  // namespace search
