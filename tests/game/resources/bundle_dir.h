// Where the generated resource bundle of this build lives: "resources/" beside the test
// executable, as the game finds it. (Not $KRULLEX4_RESOURCES: file tests point that at their
// own temporary bundles.)
#pragma once

#include <limits.h>
#include <unistd.h>

#include <string>

namespace kxtest {

inline std::string bundleDir() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "resources/";
    const std::string exe(buffer, static_cast<size_t>(n));
    return exe.substr(0, exe.find_last_of('/') + 1) + "resources/";
}

}  // namespace kxtest
