/*
 * Resolves a relative sound path to a bundle resource, kept only when stat shows that file exists.
 */
#include "engine/platform/audio/utilities.h"

#include <sys/stat.h>

#include "engine/base/files/file_utils_linux.h"

namespace gxaudio {

std::string AuUtilities::fullPathFromRelativePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // A path ending in '/' names no file and stays unchanged. For example, "sfx/boom.wav" becomes
    // the bundle directory followed by "sfx/boom.wav".
    if (name.empty()) return path;
    const std::string candidate = gx::GxFileUtilsLinux::bundleDirectory() + directory + name;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0) return candidate;
    return path;
}

}  // namespace gxaudio
