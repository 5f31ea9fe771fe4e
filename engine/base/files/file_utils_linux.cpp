/*
 * Implements the file utilities on Linux by resolving relative resource paths against a bundle
 * directory and absolute ones against the file system. The bundle directory is fixed in the
 * constructor, from an environment variable or from the executable's location. isFileExist and
 * getFullPathForDirectoryAndFilename route relative paths to bundleResourcePath, so the base
 * class's search loop with relative search paths looks inside the bundle. The user directories
 * follow the XDG variables, and property lists are read through gxReadPropertyList and written
 * through gxPropertyListXml and gxWriteFileAtomically.
 */
#include "engine/base/files/file_utils_linux.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/array.h"
#include "engine/base/dictionary.h"
#include "engine/base/files/file_io.h"
#include "engine/base/files/property_list.h"

namespace gx {

namespace {

std::string withSlash(std::string path) {
    // The empty string stays empty, so joining it adds nothing rather than a root '/'.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string executableDirectory() {
    char buffer[PATH_MAX];
    // readlink does not add a terminator; its returned length bounds the string, and one byte is
    // held back.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./";
    std::string exe(buffer, static_cast<size_t>(n));
    // For example, "/opt/game/bin/run" gives "/opt/game/bin/". When readlink fails, "./" is
    // returned instead.
    return exe.substr(0, exe.find_last_of('/') + 1);
}

// $XDG_xxx_HOME when it is set to an absolute path, else $HOME + fallback.
std::string userDirectory(const char* variable, const char* fallback, bool create = true) {
    // A relative value of the variable is ignored, as the XDG rules require. Without HOME the base
    // is /tmp. Creation errors go into ec and are ignored, so the path is returned even if it
    // could not be made.
    const char* xdg = std::getenv(variable);
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/" + fallback;
    }
    std::string dir = withSlash(base) + "krullex4/";
    std::error_code ec;
    if (create) std::filesystem::create_directories(dir, ec);
    return dir;
}

bool pathExists(const std::string& path) {
    // stat follows symbolic links, and any kind of entry counts, directories included.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

// Computed once; a later change to the environment or to the working directory does not move the
// bundle.
GxFileUtilsLinux::GxFileUtilsLinux() : bundlePath_(bundleDirectory()) {}

std::string GxFileUtilsLinux::bundleDirectory(bool* fromVariable) {
    const char* resources = std::getenv("KRULLEX4_RESOURCES");
    const bool set = resources && *resources;
    if (fromVariable) *fromVariable = set;
    if (!set) return withSlash(executableDirectory() + "resources");
    // Paths into the bundle are told from names by their leading '/': a relative folder is
    // taken from the working directory once, here.
    std::string folder = resources;
    if (folder[0] != '/') {
        char cwd[PATH_MAX];
        // For example, "assets" with working directory "/work" becomes "/work/assets/". If getcwd
        // fails, the folder stays relative.
        if (::getcwd(cwd, sizeof cwd)) folder = withSlash(cwd) + folder;
    }
    return withSlash(folder);
}

std::string GxFileUtilsLinux::dataDirectory() {
    return userDirectory("XDG_DATA_HOME", ".local/share");
}

std::string GxFileUtilsLinux::cachesDirectory() {
    return userDirectory("XDG_CACHE_HOME", ".cache");
}

// Passing create false gives the path without touching the disk.
std::string GxFileUtilsLinux::stateDirectory(bool create) {
    return userDirectory("XDG_STATE_HOME", ".local/state", create);
}

std::string GxFileUtilsLinux::getWritablePath() {
    return dataDirectory();
}

// A relative path is looked up in the bundle. For example, "ui/x.png" tests bundlePath_ + "ui/" +
// "x.png", and "x.png" tests bundlePath_ + "x.png".
bool GxFileUtilsLinux::isFileExist(const std::string& path) {
    if (path.empty()) return false;
    if (path[0] == '/') return pathExists(path);
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return !bundleResourcePath("", path).empty();
    return !bundleResourcePath(path.substr(0, slash + 1), path.substr(slash + 1)).empty();
}

bool GxFileUtilsLinux::isAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

std::string GxFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                                 const std::string& filename) {
    // An absolute directory is tested as it is; a relative one, such as the empty search path
    // joined with a name's directory, is taken inside the bundle.
    if (!directory.empty() && directory[0] == '/') {
        std::string path = directory + filename;
        return pathExists(path) ? path : "";
    }
    return bundleResourcePath(directory, filename);
}

std::string GxFileUtilsLinux::bundleResourcePath(const std::string& directory,
                                                 const std::string& filename) const {
    // Without this check an empty name would match the directory itself, since pathExists accepts
    // directories.
    if (filename.empty()) return "";
    std::string path = bundlePath_ + withSlash(directory) + filename;
    return pathExists(path) ? path : "";
}

GxDictionary* GxFileUtilsLinux::createGxDictionaryWithContentsOfFile(const std::string& filename) {
    GxObject* root = gxReadPropertyList(fullPathForFilename(filename.c_str()));
    // Any read or parse failure, or a root that is an array, gives null. A root of the wrong kind
    // is released so that it does not leak.
    if (auto* dict = dynamic_cast<GxDictionary*>(root)) return dict;
    if (root) root->release();
    return nullptr;
}

bool GxFileUtilsLinux::writeToFile(GxDictionary* dict, const std::string& fullPath) {
    if (!dict) return false;
    // The path is used exactly, without resolving it through the search paths.
    return gxWriteFileAtomically(fullPath, gxPropertyListXml(dict));
}

GxArray* GxFileUtilsLinux::createGxArrayWithContentsOfFile(const std::string& filename) {
    GxObject* root = gxReadPropertyList(fullPathForFilename(filename.c_str()));
    if (auto* array = dynamic_cast<GxArray*>(root)) return array;
    if (root) root->release();
    // A caller never gets null: an unreadable file or a dictionary root both give a new empty
    // array.
    return new GxArray();
}

}  // namespace gx
