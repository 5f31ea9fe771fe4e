#include "engine/platform/shader_disk_cache.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/log.h"

namespace gx {

namespace {

const char* variable(const char* name, const char* olderName) {
    const char* value = std::getenv(name);
    if (!value) value = std::getenv(olderName);
    return value;
}

// The driver reads "true", "yes" and "1" (any case) as on.
bool isOn(const char* value) {
    if (!value) return false;
    return strcasecmp(value, "1") == 0 || strcasecmp(value, "true") == 0 || strcasecmp(value, "yes") == 0;
}

std::string homeFolder() {
    // The driver asks the password database, not HOME.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

// Free bytes on the disk of a folder, or of its nearest existing parent when the driver would
// still have to make it.
bool freeBytesAt(std::string path, uint64_t* bytes) {
    for (;;) {
        struct statvfs disk {};
        if (statvfs(path.c_str(), &disk) == 0) {
            *bytes = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
            return true;
        }
        const size_t slash = path.find_last_of('/');
        if (path == "/" || slash == std::string::npos) return false;
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
    }
}

// An index written out in full on an earlier run needs no new blocks when it is mapped again.
bool indexTakesItsRoom(const std::string& folder) {
    struct stat index {};
    if (stat((folder + "/index").c_str(), &index) != 0 || index.st_size == 0) return false;
    return static_cast<uint64_t>(index.st_blocks) * 512 >= static_cast<uint64_t>(index.st_size);
}

}  // namespace

std::string GxShaderDiskCache::folder() {
    if (isOn(variable("MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE"))) return "";
    const char* single = std::getenv("MESA_DISK_CACHE_SINGLE_FILE");
    const std::string name = isOn(single) ? "mesa_shader_cache_sf" : "mesa_shader_cache";
    if (const char* dir = variable("MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR"); dir && *dir)
        return std::string(dir) + "/" + name;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/" + name;
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.cache/" + name;
}

GxShaderDiskCache::Check GxShaderDiskCache::keepOffAFullDisk() {
    Check check{folder(), 0, false};
    if (check.folder.empty()) return check;
    if (!freeBytesAt(check.folder, &check.freeBytes) || check.freeBytes >= kRoomNeeded ||
        indexTakesItsRoom(check.folder))
        return check;
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    check.turnedOff = true;
    GxLog("the disk of the GL shader cache (%s) has %llu KB free: the cache is off for this run",
          check.folder.c_str(), static_cast<unsigned long long>(check.freeBytes / 1024));
    return check;
}

}  // namespace gx
