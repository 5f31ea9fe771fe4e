/*
 * Logs one line per unusable resource path, keeps repeats for the same path silent, and formats a
 * file's size for such lines.
 */
#include "engine/scene/render/unusable_file.h"

#include <sys/stat.h>

#include <mutex>
#include <set>

#include "engine/base/log.h"

namespace gx {

void gxLogUnusableFile(const std::string& path, const std::string& problem) {
    // Sheets and fonts are loaded from more than one thread.
    static std::mutex lock;
    static std::set<std::string> reported;
    {
        std::lock_guard<std::mutex> guard(lock);
        // The insert fails for a path already reported, so later calls are silent; the log call
        // runs after the lock is released.
        if (!reported.insert(path).second) return;
    }
    GxLog("resource file %s cannot be used: %s", path.c_str(), problem.c_str());
}

std::string gxFileSizeText(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "unreadable";
    if (info.st_size == 0) return "empty";
    return std::to_string(static_cast<long long>(info.st_size)) + " bytes";
}

}  // namespace gx
