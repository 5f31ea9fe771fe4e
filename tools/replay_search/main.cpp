// krullex4_search: searches for input that wins a level and writes it as a replay.
//
//   krullex4_search --level N [--mode normal|time] [--checkpoint C] [--seed S] [--skin K]
//                   [--levels DIR] [--recipe FILE] [--bundle DIR] [-j N] [--beam W]
//                   [--segment FRAMES] [--max-frames F] [--retries R] [--try REPLAY]... [--prefix REPLAY]
//                   [--wait FRAMES] [--verbose] --out FILE
//
// Normal mode looks for a run that passes every check-point after C and wins; time attack for a
// win with a time medal of at least 1. The search is a beam over short held-input segments
// (see beam_search.h); its result depends only on these arguments, so a replay is made again by
// the same command when its level changes. Where the beam stalls (a dead end the greedy beam ran
// into) the section is searched again up to R times (default 2), each time wider. The replay
// found is played once more from a fresh build before it is written. --try first plays the input of an
// existing replay (a level's replay from before a change, or its normal-mode replay for time attack) with
// this header, and writes it without searching when it reaches the goal. --prefix plays the input of a
// replay written by hand (an opening the search would never choose: a wait for a barge, a climb back to
// the left) and searches on from where it leaves the level; the replay written is that input followed by
// what the search found. --wait lets the beam keep, beside its best states, the best one that has held
// nothing for at most that many frames (a wait for a barge). Exit status: 0 written, 1 nothing
// found, 2 bad arguments or setup.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/game_mode.h"
#include "tools/replay_search/beam_search.h"
#include "tools/replay_search/simulation.h"

namespace {

int usage(const char* program) {
    std::fprintf(
        stderr,
        "usage: %s --level N [--mode normal|time] [--checkpoint C] [--seed S] [--skin K] [--levels DIR] "
        "[--recipe FILE] [--bundle DIR] [-j N] [--beam W] [--segment FRAMES] [--max-frames F] "
        "[--retries R] [--try REPLAY]... [--prefix REPLAY] [--wait FRAMES] [--verbose] --out FILE\n",
        program);
    return 2;
}

bool readInt(const char* text, long lo, long hi, long* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Plays the replay in a fresh process (nothing of the search's simulations is shared) and
// checks the goal the search was after.
bool verify(const search::SimulationSetup& setup, const Replay& replay, std::string* report) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        RunOutcome out;
        std::string error;
        int checkPoints = 0;
        bool ok = search::playReplay(setup, replay, &out, &checkPoints, &error);
        std::string text = ok ? out.summary() : error + "\n";
        // A level's script may grant a check-point past the file's last one (level 54 does).
        ok = ok && out.won &&
             (replay.mode == kModeTimeAttack ? out.timeMedal >= 1 : out.checkPoint >= checkPoints - 1);
        if (::write(pipeFds[1], text.data(), text.size()) < 0) ok = false;
        ::_exit(ok ? 0 : 1);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        report->append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool write(const std::string& path, const Replay& replay) {
    std::ofstream out(path, std::ios::binary);
    out << replay.toText();
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Replay header;
    header.seed = 1;
    search::SimulationSetup setup;
    search::SearchOptions options;
    std::string recipePath, outPath, prefixPath;
    std::vector<std::string> tries;
    bool haveLevel = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long v = 0;
        auto number = [&](long lo, long hi) {
            if (!value || !readInt(value, lo, hi, &v)) return false;
            ++i;
            return true;
        };
        if (arg == "--level") {
            if (!number(1, 75)) return usage(argv[0]);
            header.level = static_cast<int>(v);
            haveLevel = true;
        } else if (arg == "--mode") {
            if (!value || (std::string(value) != "normal" && std::string(value) != "time"))
                return usage(argv[0]);
            header.mode = std::string(value) == "time" ? 1 : 0;
            ++i;
        } else if (arg == "--checkpoint") {
            if (!number(0, 99)) return usage(argv[0]);
            header.checkPoint = static_cast<int>(v);
        } else if (arg == "--seed") {
            if (!number(0, 4294967295L)) return usage(argv[0]);
            header.seed = static_cast<unsigned>(v);
        } else if (arg == "--skin") {
            if (!number(1, 8)) return usage(argv[0]);
            header.skin = static_cast<int>(v);
        } else if (arg == "-j") {
            if (!number(1, 256)) return usage(argv[0]);
            options.jobs = static_cast<int>(v);
        } else if (arg == "--beam") {
            if (!number(1, 1000)) return usage(argv[0]);
            options.beamWidth = static_cast<int>(v);
        } else if (arg == "--segment") {
            if (!number(2, 120)) return usage(argv[0]);
            options.segmentFrames = static_cast<int>(v);
        } else if (arg == "--max-frames") {
            if (!number(1, 1000000)) return usage(argv[0]);
            options.maxFrames = static_cast<int>(v);
        } else if (arg == "--retries") {
            if (!number(0, 5)) return usage(argv[0]);
            options.retries = static_cast<int>(v);
        } else if (arg == "--wait") {
            if (!number(0, 1000000)) return usage(argv[0]);
            options.waitFrames = static_cast<int>(v);
        } else if (arg == "--verbose") {
            options.verbose = true;
            setup.quiet = false;
        } else if (arg == "--levels" && value) {
            setup.levelDirectory = argv[++i];
        } else if (arg == "--recipe" && value) {
            recipePath = argv[++i];
        } else if (arg == "--bundle" && value) {
            setup.bundle = argv[++i];
        } else if (arg == "--try" && value) {
            tries.push_back(argv[++i]);
        } else if (arg == "--prefix" && value) {
            prefixPath = argv[++i];
        } else if (arg == "--out" && value) {
            outPath = argv[++i];
        } else {
            return usage(argv[0]);
        }
    }
    if (!haveLevel || outPath.empty()) return usage(argv[0]);
    if (!recipePath.empty()) {
        std::ifstream file(recipePath, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        std::string error;
        if (!file || !LevelRecipe::parse(text.str(), &setup.recipe, &error)) {
            std::fprintf(stderr, "%s: %s\n", recipePath.c_str(), file ? error.c_str() : "cannot be read");
            return 2;
        }
        setup.useRecipe = true;
    }
    if (!prefixPath.empty()) {
        // Only its input counts: the level, mode and the rest come from these arguments.
        Replay prefix;
        std::string error;
        if (!Replay::load(prefixPath, &prefix, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());  // it names the file
            return 2;
        }
        if (prefix.runs.empty()) {
            std::fprintf(stderr, "%s: the prefix has no input\n", prefixPath.c_str());
            return 2;
        }
        options.prefix = prefix.runs;
    }

    for (const std::string& path : tries) {
        Replay tried;
        std::string error;
        if (!Replay::load(path, &tried, &error)) continue;  // nothing to try yet
        Replay candidate = header;
        candidate.runs = tried.runs;
        std::string report;
        if (!verify(setup, candidate, &report)) continue;
        std::fputs(report.c_str(), stdout);
        if (!write(outPath, candidate)) return 2;
        std::printf("the input of %s reaches the goal; written %s\n", path.c_str(), outPath.c_str());
        return 0;
    }

    const search::SearchResult result = search::beamSearch(
        header, options,
        [&setup, &header](const std::string& socket) { search::runRootSimulation(setup, header, socket); });
    std::printf("%d generations, %ld candidates\n", result.generations, result.candidates);
    if (!result.found) {
        std::fprintf(stderr, "level %d (%s): nothing found: %s\n", header.level,
                     header.mode == kModeTimeAttack ? "time" : "normal", result.message.c_str());
        return 1;
    }
    std::printf("%s\n", result.message.c_str());
    std::string report;
    const bool verified = verify(setup, result.replay, &report);
    std::fputs(report.c_str(), stdout);
    if (report.find("\nmissing names 0\n") == std::string::npos) {
        std::fprintf(stderr, "level %d: names the level looked up are missing (listed above)\n",
                     header.level);
    }
    if (!verified) {
        std::fprintf(stderr, "level %d: the replay found does not win when played again\n", header.level);
        return 1;
    }
    if (!write(outPath, result.replay)) return 2;
    std::printf("written %s\n", outPath.c_str());
    return 0;
}
