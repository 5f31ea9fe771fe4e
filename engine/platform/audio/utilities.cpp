#include "engine/platform/audio/utilities.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace gxaudio {

namespace {

std::string bundleDirectory() {
    const char* resources = std::getenv("KRULLEX4_RESOURCES");
    std::string dir;
    if (resources != nullptr && *resources != '\0') {
        dir = resources;
    } else {
        char exe[4096];
        const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string exePath = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
        const size_t slash = exePath.find_last_of('/');
        dir = (slash == std::string::npos ? std::string(".") : exePath.substr(0, slash)) + "/resources";
    }
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace

std::string AuUtilities::fullPathFromRelativePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    if (name.empty()) return path;
    const std::string candidate = bundleDirectory() + directory + name;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0) return candidate;
    return path;
}

}  // namespace gxaudio
