#include "tools/replay_search/beam_search.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <tuple>
#include <vector>

#include "game/core/game_tables.h"
#include "tools/replay_search/search_protocol.h"

namespace search {

namespace {

struct Candidate {
    int id = 0;
    int parent = -1;
    Replay input;  // every frame from the start of the run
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
    for (uint8_t keys : {R, uint8_t(R | J), L, uint8_t(L | J), uint8_t(0), J}) out.push_back({{frames, keys}});
    const int tap = std::min(3, frames - 1);
    for (uint8_t keys : {R, L, uint8_t(0)}) {
        out.push_back({{tap, uint8_t(keys | J)}, {frames - tap, keys}});
    }
    return out;
}

class Coordinator {
public:
    Coordinator(const Replay& header, const SearchOptions& options) : header_(header), options_(options) {}
    ~Coordinator() {
        for (Candidate& c : candidates_) closeCandidate(c);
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
        const Report& root = candidates_[0].report;
        if (root.status == kRefused) {
            result.message = "the level file was refused";
            return result;
        }
        if (root.status != kAlive) {
            result.message = "the level ended before its first frame";
            return result;
        }
        int maxFrames = options_.maxFrames;
        if (maxFrames <= 0) {
            const float target = kTargetTimes[static_cast<size_t>(header_.level - 1)];
            // Time attack needs a ratio of at most 2 to the target (plus 2 s); a normal run may dawdle more.
            const float ratio = header_.mode == 1 ? 2.0f : 3.0f;
            maxFrames = static_cast<int>(std::lround((target + 2.0f) * ratio * 60.0f)) + 120;
        }

        std::vector<int> beam = {0};
        const auto segments = segmentsOf(options_.segmentFrames);
        for (int generation = 1;; ++generation) {
            result.generations = generation;
            std::vector<int> born;
            // Segment-major order: consecutive candidates have different parents, so forks of
            // several parents run side by side instead of queueing at one.
            for (const auto& segment : segments) {
                for (int parent : beam) {
                    Candidate c;
                    c.id = static_cast<int>(candidates_.size());
                    c.parent = parent;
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

            const Candidate* best = nullptr;
            std::vector<int> alive;
            int crashed = 0;
            for (int id : born) {
                Candidate& c = candidates_[static_cast<size_t>(id)];
                const Report& r = c.report;
                if (r.status == kCrashed) ++crashed;
                if (r.status == kWon && reachesGoal(r) &&
                    (!best || r.frame < best->report.frame)) {
                    best = &c;
                }
                if (r.status == kAlive) alive.push_back(id);
            }
            if (crashed > 0) {
                result.message = std::to_string(crashed) + " simulations crashed in generation " + std::to_string(generation);
                return result;
            }
            if (best) {
                result.found = true;
                result.replay = header_;
                result.replay.runs.clear();
                int left = best->report.frame;
                for (const ReplayRun& run : best->input.runs) {
                    if (left <= 0) break;
                    result.replay.append(run.state, std::min(left, run.frames));
                    left -= run.frames;
                }
                char text[160];
                std::snprintf(text, sizeof text, "won at frame %d, level time %.3f, check-point %d of %d%s",
                              best->report.frame, static_cast<double>(best->report.levelTime),
                              best->report.checkPoint, best->report.checkPoints - 1,
                              header_.mode == 1 ? (", time medal " + std::to_string(best->report.timeMedal)).c_str() : "");
                result.message = text;
                return result;
            }
            beam = select(alive);
            for (int id : alive) {
                if (std::find(beam.begin(), beam.end(), id) == beam.end()) closeCandidate(candidates_[static_cast<size_t>(id)]);
            }
            if (options_.verbose && !beam.empty()) {
                const Report& top = candidates_[static_cast<size_t>(beam.front())].report;
                std::fprintf(stderr, "generation %d: frame %d, %zu alive, best progress %.1f at (%.0f, %.0f) cp %d\n",
                             generation, top.frame, alive.size(), static_cast<double>(top.progress),
                             static_cast<double>(top.x), static_cast<double>(top.y), top.checkPoint);
            }
            if (beam.empty()) {
                result.message = "every run was lost by frame " + std::to_string(generation * options_.segmentFrames);
                return result;
            }
            if (candidates_[static_cast<size_t>(beam.front())].report.frame >= maxFrames) {
                result.message = "no win within " + std::to_string(maxFrames) + " frames";
                return result;
            }
        }
    }

private:
    bool reachesGoal(const Report& r) const {
        if (header_.mode == 1) return r.timeMedal >= 1;
        return r.checkPoint >= r.checkPoints - 1;
    }

    // The best states, at most one per cell of position and speed, so the beam stays varied.
    std::vector<int> select(std::vector<int> alive) const {
        std::sort(alive.begin(), alive.end(), [this](int a, int b) {
            const Report& ra = candidates_[static_cast<size_t>(a)].report;
            const Report& rb = candidates_[static_cast<size_t>(b)].report;
            if (ra.progress != rb.progress) return ra.progress > rb.progress;
            return a < b;
        });
        std::set<std::tuple<int, int, int, int, int>> cells;
        std::set<uint64_t> states;
        std::vector<int> kept;
        for (int id : alive) {
            const Report& r = candidates_[static_cast<size_t>(id)].report;
            const auto cell = std::make_tuple(r.checkPoint, static_cast<int>(std::floor(r.x / 12.0f)),
                                              static_cast<int>(std::floor(r.y / 12.0f)),
                                              static_cast<int>(std::lround(r.vx)), static_cast<int>(std::lround(r.vy / 2.0f)));
            if (!states.insert(r.hash).second || !cells.insert(cell).second) continue;
            kept.push_back(id);
            if (static_cast<int>(kept.size()) >= options_.beamWidth) break;
        }
        return kept;
    }

    void closeCandidate(Candidate& c) {
        if (c.fd < 0) return;
        Command exit;
        exit.op = kExit;
        sendAll(c.fd, &exit, sizeof exit);
        ::close(c.fd);
        c.fd = -1;
    }

    // Sends the segments of these candidates to their parents, at most `jobs` playing at once,
    // and waits for every report.
    bool gather(const std::vector<int>& ids) {
        size_t next = 0;
        std::set<int> parents;
        for (int id : ids) parents.insert(candidates_[static_cast<size_t>(id)].parent);
        while (next < ids.size() || inFlight_ > 0) {
            while (next < ids.size() && inFlight_ < options_.jobs) {
                const Candidate& c = candidates_[static_cast<size_t>(ids[next++])];
                Command command;
                command.op = kExpand;
                command.id = c.id;
                command.runCount = static_cast<int32_t>(std::min<size_t>(c.segment.size(), kMaxSegmentRuns));
                for (int i = 0; i < command.runCount; ++i) command.runs[i] = c.segment[static_cast<size_t>(i)];
                if (!sendAll(candidates_[static_cast<size_t>(c.parent)].fd, &command, sizeof command)) return false;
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
                if (r.kind != kChildDied || r.id < 0 || r.id >= static_cast<int>(candidates_.size())) continue;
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
};

}  // namespace

SearchResult beamSearch(const Replay& header, const SearchOptions& options,
                        const std::function<void(const std::string&)>& startRoot) {
    Coordinator coordinator(header, options);
    return coordinator.run(startRoot);
}

}  // namespace search
