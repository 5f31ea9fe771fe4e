/*
 * Holds a replay's input as runs of one held control state: append builds them, merging equal
 * neighbours, and inputAt reads them back frame by frame. toText writes the text that parse reads,
 * load hands a whole file to parse, and parse writes *out only on success. withTimingNoise
 * rebuilds the runs through append from seeded, moved start frames.
 */
#include "game/level/replay.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

int Replay::frameCount() const {
    int n = 0;
    for (const ReplayRun& r : runs) n += r.frames;
    return n;
}

ControlState Replay::inputAt(int frame) const {
    if (frame < 0) return {};
    // Subtracts each run's length until the frame falls inside one: for runs of 120 and 20, frame
    // 130 leaves 10 < 20, so the second run's state. Negative frames and frames past the end give
    // nothing held.
    for (const ReplayRun& r : runs) {
        if (frame < r.frames) return r.state;
        frame -= r.frames;
    }
    return {};
}

void Replay::append(const ControlState& state, int frames) {
    // Zero or negative lengths add nothing, so no empty run is stored.
    if (frames <= 0) return;
    if (!runs.empty() && runs.back().state == state) {
        runs.back().frames += frames;
    } else {
        runs.push_back({frames, state});
    }
}

Replay Replay::withTimingNoise(unsigned noiseSeed, int maxShift, int fromFrame) const {
    // The copy keeps level, mode, check-point, seed and skin; only the runs are rebuilt.
    Replay noisy = *this;
    noisy.runs.clear();
    // A fixed generator of its own, so a seed gives the same copy on every library and build.
    uint32_t state = noiseSeed * 2654435761u + 0x9e3779b9u;
    const auto draw = [&state, maxShift]() {
        state = state * 1664525u + 1013904223u;
        // The shift lies in -maxShift..maxShift; draw is called only when maxShift > 0.
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(2 * maxShift + 1)) - maxShift;
    };
    int start = 0, previousStart = -1;
    std::vector<int> starts;
    for (const ReplayRun& r : runs) {
        int moved = start;
        // Runs starting before fromFrame keep their start, and a moved start is clamped to
        // fromFrame.
        if (start >= fromFrame && maxShift > 0) moved = std::max(start + draw(), fromFrame);
        // Each start is at least one past the previous, so every run keeps a frame and the order
        // holds.
        moved = std::max(moved, previousStart + 1);
        starts.push_back(moved);
        previousStart = moved;
        start += r.frames;
    }
    // For runs 10 R and 5 J, fromFrame 0 and draws +3 and -6, the starts are 3 and max(4, 4) = 4
    // and the end is 15, so the copy is 3 nothing, 1 R, 11 J.
    const int end = std::max(start, previousStart + 1);
    for (size_t i = 0; i < runs.size(); ++i) {
        // A first run moved later leaves nothing held before it.
        if (i == 0 && starts[0] > 0) noisy.append(ControlState{}, starts[0]);
        const int next = i + 1 < runs.size() ? starts[i + 1] : end;
        noisy.append(runs[i].state, next - starts[i]);
    }
    return noisy;
}

std::string ReplayRun::toText() const {
    std::string keys;
    if (state.left) keys += 'L';
    if (state.right) keys += 'R';
    if (state.jump) keys += 'J';
    return std::to_string(frames) + ' ' + (keys.empty() ? "-" : keys);
}

std::string Replay::toText() const {
    std::ostringstream out;
    out << "krullex4-replay 1\n";
    out << "level " << level << "\n";
    // Any mode other than time attack is written as normal.
    out << "mode " << (mode == kModeTimeAttack ? "time" : "normal") << "\n";
    out << "checkpoint " << checkPoint << "\n";
    out << "seed " << seed << "\n";
    out << "skin " << skin << "\n";
    out << "input\n";
    for (const ReplayRun& r : runs) out << r.toText() << "\n";
    return out.str();
}

namespace {

constexpr long kMaxReplayFrames = 100000000;

bool fail(std::string* error, int line, const std::string& what) {
    // The line number counts every line read, blank and comment lines included.
    if (error) *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

bool readInt(std::istringstream& in, long lo, long hi, long* value) {
    long v = 0;
    // Besides the range check, any token after the number is refused, so "level 3 x" fails.
    if (!(in >> v) || v < lo || v > hi) return false;
    std::string rest;
    if (in >> rest) return false;
    *value = v;
    return true;
}

}  // namespace

bool Replay::parse(const std::string& text, Replay* out, std::string* error) {
    Replay replay;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool header = false, inInput = false;
    long totalFrames = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Strips the carriage return of CRLF line ends, which load keeps by opening in binary.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank and # lines are skipped everywhere, the input section included.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        if (!header) {
            std::string magic;
            int version = 0;
            if (!(in >> magic >> version) || magic != "krullex4-replay" || version != 1) {
                return fail(error, number, "not a replay (expected \"krullex4-replay 1\")");
            }
            header = true;
            continue;
        }
        // Once "input" is seen, every later line is read as a run; header keys can no longer
        // appear.
        if (inInput) {
            long frames = 0;
            std::string keys;
            if (!(in >> frames >> keys) || frames <= 0 || frames > 100000000) {
                return fail(error, number, "expected a positive frame count and keys");
            }
            // The frame count of a whole replay is an int: runs that each read must not
            // overflow it together.
            totalFrames += frames;
            if (totalFrames > kMaxReplayFrames) {
                return fail(error, number,
                            "the input is longer than " + std::to_string(kMaxReplayFrames) + " frames");
            }
            ControlState state;
            // Letters may come in any order and repeat; "-" alone means nothing held, and a "-"
            // among letters is refused as an unknown key.
            if (keys != "-") {
                for (char c : keys) {
                    if (c == 'L')
                        state.left = true;
                    else if (c == 'R')
                        state.right = true;
                    else if (c == 'J')
                        state.jump = true;
                    else
                        return fail(error, number, std::string("unknown key '") + c + "'");
                }
            }
            replay.append(state, static_cast<int>(frames));
            continue;
        }
        // Header keys may repeat with the last one winning, and keys left out keep Replay's
        // defaults.
        std::string key;
        in >> key;
        long value = 0;
        if (key == "input") {
            inInput = true;
        } else if (key == "level") {
            if (!readInt(in, 1, 75, &value)) return fail(error, number, "level must be 1 to 75");
            replay.level = static_cast<int>(value);
        } else if (key == "mode") {
            std::string mode;
            in >> mode;
            if (mode == "normal")
                replay.mode = kModeNormal;
            else if (mode == "time")
                replay.mode = kModeTimeAttack;
            else
                return fail(error, number, "mode must be normal or time");
        } else if (key == "checkpoint") {
            if (!readInt(in, 0, 99, &value)) return fail(error, number, "checkpoint must be 0 to 99");
            replay.checkPoint = static_cast<int>(value);
        } else if (key == "seed") {
            if (!readInt(in, 0, 4294967295L, &value)) return fail(error, number, "bad seed");
            replay.seed = static_cast<unsigned>(value);
        } else if (key == "skin") {
            if (!readInt(in, 1, 8, &value)) return fail(error, number, "skin must be 1 to 8");
            replay.skin = static_cast<int>(value);
        } else {
            return fail(error, number, "unknown header key \"" + key + "\"");
        }
    }
    // Empty text, or text of only blank and comment lines, fails here.
    if (!header) return fail(error, number, "empty replay");
    if (!inInput) return fail(error, number, "no \"input\" section");
    *out = replay;
    return true;
}

bool Replay::load(const std::string& path, Replay* out, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) *error = path + ": cannot be read";
        return false;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    std::string why;
    // parse's message is given the path as a prefix.
    if (!parse(bytes.str(), out, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}
