// Where the generated resource bundle of this build lives: $KRULLEX4_RESOURCES when set, else
// "resources/" beside the test executable, as the game finds it.
#pragma once

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kxtest {

inline std::string bundleDir() {
    const char* env = std::getenv("KRULLEX4_RESOURCES");
    if (env && *env) return std::string(env) + "/";
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "resources/";
    const std::string exe(buffer, static_cast<size_t>(n));
    return exe.substr(0, exe.find_last_of('/') + 1) + "resources/";
}

}  // namespace kxtest
