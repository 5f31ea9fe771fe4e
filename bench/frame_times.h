// Frame timing for the benchmarks that drive the shipped game: a clock in seconds and the mean,
// 99th percentile and worst of a run of frame times.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kxbench {

inline double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct FrameStats {
    double mean = 0, p99 = 0, max = 0;
    int worstFrame = 0;  // index of the slowest frame in the run
};

inline FrameStats frameStats(const std::vector<double>& ms) {
    FrameStats s;
    if (ms.empty()) return s;
    double sum = 0;
    for (size_t i = 0; i < ms.size(); ++i) {
        sum += ms[i];
        if (ms[i] > s.max) {
            s.max = ms[i];
            s.worstFrame = static_cast<int>(i);
        }
    }
    s.mean = sum / static_cast<double>(ms.size());
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    s.p99 =
        sorted[std::min(sorted.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(sorted.size())))];
    return s;
}

}  // namespace kxbench
