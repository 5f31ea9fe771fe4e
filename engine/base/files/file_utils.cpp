/*
 * Resolves resource names to paths, reads whole files and single zip entries, and keeps the search
 * configuration that drives the resolution. sharedFileUtils builds one GxFileUtilsLinux and calls
 * init, which seeds the search with the resource root and the empty resolution directory.
 * fullPathForFilename renames a name through the lookup dictionary and tries each search path with
 * each resolution directory, using the existence test that the subclass overrides. It remembers
 * every path it finds in fullPathCache, so each setter that changes the renaming, the search paths
 * or the resolution order clears that cache first. The property-list methods here only return null
 * or false; the subclass supplies working versions.
 */
#include "engine/base/files/file_utils.h"

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <typeinfo>

#include "engine/base/dictionary.h"
#include "engine/base/files/file_utils_linux.h"
#include "engine/base/files/zip_file_reader.h"
#include "engine/base/files/zip_utils.h"
#include "engine/base/log.h"
#include "engine/base/string.h"

namespace gx {

namespace {

// The one shared instance; it is null until the first sharedFileUtils call and again after
// purgeFileUtils.
GxFileUtils* theFileUtils = nullptr;
// Held at namespace scope rather than in the instance, so the setting is shared process-wide and
// survives purgeFileUtils.
bool popupNotify = true;

}  // namespace

// init runs once, here, right after construction; calling it again would append a second copy of
// the root and of the empty resolution.
GxFileUtils* GxFileUtils::sharedFileUtils() {
    if (!theFileUtils) {
        theFileUtils = new GxFileUtilsLinux();
        theFileUtils->init();
    }
    return theFileUtils;
}

// After this, the next sharedFileUtils call builds a fresh instance with an empty cache, no lookup
// dictionary and the default search.
void GxFileUtils::purgeFileUtils() {
    delete theFileUtils;
    theFileUtils = nullptr;
}

GxFileUtils::GxFileUtils() = default;

GxFileUtils::~GxFileUtils() {
    // Gives up the reference that setFilenameLookupDictionary took through gxRetainAssign.
    if (filenameLookupDict) filenameLookupDict->release();
}

uint32_t GxFileUtils::getClassTypeInfo() {
    // One value per class, whichever instance asks first.
    static std::map<std::string, uint32_t> hashes;
    // typeid of *this names the dynamic type, so a subclass gets its own entry in the one map that
    // all instances share.
    const char* name = typeid(*this).name();
    auto it = hashes.find(name);
    if (it != hashes.end()) return it->second;
    const uint32_t hash = gxTypeNameHash(name);
    hashes.emplace(name, hash);
    return hash;
}

bool GxFileUtils::init() {
    // A plain name is first looked for at the resource root with no resolution subdirectory.
    searchPaths.push_back(defaultResRootPath);
    searchResolutionsOrder.push_back("");
    return true;
}

void GxFileUtils::purgeCachedEntries() {
    // Only found paths are cached, so this matters when a resource that was found has since moved;
    // misses are searched again on every call anyway.
    fullPathCache.clear();
}

// The returned size is the number of bytes actually read, which can be less than the measured
// length if the file shrank in between. The unique_ptr closes the file on every return path.
unsigned char* GxFileUtils::getFileData(const char* name, const char* mode, unsigned long* size) {
    *size = 0;
    if (!name || !mode) return nullptr;
    std::string path = fullPathForFilename(name);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), mode), &std::fclose);
    if (!file) return nullptr;

    // A directory opens on Linux and reports a nonsense size; only plain files are data.
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
    long length = std::ftell(file.get());
    if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return nullptr;

    // A zero-length file still gets a one-byte buffer, so it comes back non-null with *size 0,
    // which callers can tell apart from failure.
    unsigned char* buffer = new (std::nothrow) unsigned char[length > 0 ? length : 1];
    if (!buffer) return nullptr;
    size_t got = std::fread(buffer, 1, static_cast<size_t>(length), file.get());
    if (std::ferror(file.get())) {
        delete[] buffer;
        return nullptr;
    }
    *size = got;
    return buffer;
}

// unzClose runs on every path once the archive is open, and unzCloseCurrentFile runs whenever the
// entry was opened, even when no buffer was allocated.
unsigned char* GxFileUtils::getFileDataFromZip(const char* zipPath, const char* entryName,
                                               unsigned long* size) {
    *size = 0;
    if (!zipPath || !entryName || !*zipPath) return nullptr;
    unzFile zip = gxOpenZipBuffered(zipPath);
    if (!zip) return nullptr;

    unsigned char* buffer = nullptr;
    char nameBuffer[260];
    unz_file_info info{};
    if (unzLocateFile(zip, entryName, 1) == UNZ_OK &&
        unzGetCurrentFileInfo(zip, &info, nameBuffer, sizeof nameBuffer, nullptr, 0, nullptr, 0) == UNZ_OK &&
        unzOpenCurrentFile(zip) == UNZ_OK) {
        unsigned long expected = info.uncompressed_size;
        // The announced size is checked before anything is allocated for it: deflate expands
        // at most about 1032:1 and a stored entry not at all, and no resource is larger than
        // the cap.
        const unsigned long compressed = info.compressed_size;
        // For example, a stored entry with 100 compressed bytes may announce at most 100 bytes, so
        // one announcing 101 is refused and logged. A deflated entry may announce up to 100 times
        // kGxDeflateMaxRatio plus 64.
        const unsigned long possible =
            info.compression_method == 0 ? compressed : compressed * kGxDeflateMaxRatio + 64;
        bool plausible = expected <= kGxMaxInflatedBytes && expected <= possible;
        if (!plausible)
            GxLog("zip entry %s in %s announces %lu bytes from %lu compressed (at most %lu accepted)",
                  entryName, zipPath, expected, compressed, std::min(possible, kGxMaxInflatedBytes));
        buffer = plausible ? new (std::nothrow) unsigned char[expected > 0 ? expected : 1] : nullptr;
        // The whole entry is read in one call, so any count other than the announced size means a
        // short entry.
        int got = buffer ? unzReadCurrentFile(zip, buffer, static_cast<unsigned>(expected)) : -1;
        // The archive's own count is only a promise: an entry that yields less, or whose
        // checksum does not match what was read, is damaged.
        int closed = unzCloseCurrentFile(zip);
        if (got < 0 || static_cast<unsigned long>(got) != expected || closed != UNZ_OK) {
            delete[] buffer;
            buffer = nullptr;
        } else {
            *size = expected;
        }
    }
    unzClose(zip);
    return buffer;
}

// Absolute names come back unchanged, without renaming or caching. The cache is keyed by the name
// as given, before renaming. Search paths form the outer loop, so every resolution under the first
// path is tried before the second path. With paths {"a/","b/"}, resolutions {"hd/",""} and
// "ui/x.png", the order is a/ui/hd/x.png, a/ui/x.png, b/ui/hd/x.png, b/ui/x.png.
std::string GxFileUtils::fullPathForFilename(const char* name) {
    if (!name) return "";
    if (isAbsolutePath(name)) return name;
    auto cached = fullPathCache.find(name);
    if (cached != fullPathCache.end()) return cached->second;

    std::string newName = getNewFilename(name);
    for (const std::string& searchPath : searchPaths) {
        for (const std::string& resolution : searchResolutionsOrder) {
            std::string path = getPathForFilename(newName, resolution, searchPath);
            if (!path.empty()) {
                fullPathCache[name] = path;
                return path;
            }
        }
    }
    // A miss is not cached, so a resource that appears later is found on the next call.
    return name;
}

std::string GxFileUtils::getNewFilename(const char* name) {
    // A name is renamed only when the dictionary maps it to a non-empty string; any other value
    // leaves it as it is.
    if (filenameLookupDict) {
        const GxString* renamed = dynamic_cast<const GxString*>(filenameLookupDict->objectForKey(name));
        if (renamed && renamed->length() > 0) return renamed->getString();
    }
    return name;
}

// The resolution directory goes between the name's own directory and its file name. For example,
// ("ui/x.png", "hd/", "a/") checks a/ui/hd/x.png.
std::string GxFileUtils::getPathForFilename(const std::string& filename,
                                            const std::string& resolutionDirectory,
                                            const std::string& searchPath) {
    std::string directory;
    std::string file = filename;
    size_t slash = filename.find_last_of('/');
    if (slash != std::string::npos) {
        directory = filename.substr(0, slash + 1);
        file = filename.substr(slash + 1);
    }
    return getFullPathForDirectoryAndFilename(searchPath + directory + resolutionDirectory, file);
}

std::string GxFileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                            const std::string& filename) {
    std::string path = directory + filename;
    // The empty string marks a miss for fullPathForFilename's loop.
    return isFileExist(path) ? path : "";
}

void GxFileUtils::loadFilenameLookupDictionaryFromFile(const char* filename) {
    // The lookup file is itself resolved through the current dictionary. fullPathForFilename
    // returns the name on a miss, so the path is empty only for a null or empty name.
    std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return;
    GxDictionary* dict = GxDictionary::createWithContentsOfFile(fullPath.c_str());
    if (!dict) return;
    auto* metadata = dynamic_cast<GxDictionary*>(dict->objectForKey("metadata"));
    // Each failed check returns quietly and keeps whatever dictionary was installed before.
    if (!metadata) return;
    if (metadata->valueForKey("version")->intValue() != 1) return;
    // When "filenames" is missing or is not a dictionary, the cast yields null and null is what
    // gets installed.
    setFilenameLookupDictionary(dynamic_cast<GxDictionary*>(dict->objectForKey("filenames")));
}

void GxFileUtils::setFilenameLookupDictionary(GxDictionary* dictionary) {
    // Cached paths were found under the old renaming, so they are dropped before the dictionary
    // changes.
    fullPathCache.clear();
    gxRetainAssign(filenameLookupDict, dictionary);
}

// No existence test and no search are made. For example, ("tiles.png", "maps/level1.tmx") gives
// "maps/tiles.png", and a relativeFile without '/' gives the bare (renamed) name.
const char* GxFileUtils::fullPathFromRelativeFile(const char* name, const char* relativeFile) {
    std::string relative = relativeFile ? relativeFile : "";
    size_t slash = relative.find_last_of('/');
    std::string result = slash == std::string::npos ? std::string() : relative.substr(0, slash + 1);
    result += getNewFilename(name ? name : "");
    return GxString::create(result)->getCString();
}

// Each non-empty entry gets a trailing '/', and an empty entry stays where it was given. When no
// empty entry is given, one is appended last, so {"hd"} becomes {"hd/",""} and the bare directory
// is always tried after the others.
void GxFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& order) {
    fullPathCache.clear();
    searchResolutionsOrder.clear();
    bool sawEmpty = false;
    for (std::string entry : order) {
        if (entry.empty()) {
            sawEmpty = true;
        } else if (entry.back() != '/') {
            entry += '/';
        }
        searchResolutionsOrder.push_back(entry);
    }
    if (!sawEmpty) searchResolutionsOrder.push_back("");
}

void GxFileUtils::addSearchResolutionsOrder(const std::string& order) {
    // Unlike the setter, this stores the entry as given, without adding '/' and without clearing
    // cached paths.
    searchResolutionsOrder.push_back(order);
}

const std::vector<std::string>& GxFileUtils::getSearchResolutionsOrder() {
    return searchResolutionsOrder;
}

std::string GxFileUtils::normaliseSearchPath(const std::string& path) {
    std::string result = isAbsolutePath(path) ? path : defaultResRootPath + path;
    if (!result.empty() && result.back() != '/') result += '/';
    return result;
}

// Order and duplicates are kept. The resource root is appended last only when no given path
// normalises to it.
void GxFileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    fullPathCache.clear();
    searchPaths.clear();
    bool sawRoot = false;
    for (const std::string& path : paths) {
        std::string normalised = normaliseSearchPath(path);
        if (normalised == defaultResRootPath) sawRoot = true;
        searchPaths.push_back(normalised);
    }
    if (!sawRoot) searchPaths.push_back(defaultResRootPath);
}

void GxFileUtils::addSearchPath(const std::string& path) {
    // Appended after every existing entry, the root included, and cached paths are kept.
    searchPaths.push_back(normaliseSearchPath(path));
}

void GxFileUtils::removeSearchPath(const std::string& path) {
    // Only the first matching entry is removed, and cached paths are kept.
    std::string normalised = normaliseSearchPath(path);
    for (auto it = searchPaths.begin(); it != searchPaths.end(); ++it) {
        if (*it == normalised) {
            searchPaths.erase(it);
            return;
        }
    }
}

const std::vector<std::string>& GxFileUtils::getSearchPaths() {
    return searchPaths;
}

bool GxFileUtils::isAbsolutePath(const std::string& path) {
    // Only a leading '/' counts; the empty string is relative.
    return !path.empty() && path[0] == '/';
}

void GxFileUtils::setPopupNotify(bool notify) {
    popupNotify = notify;
}

bool GxFileUtils::isPopupNotify() {
    return popupNotify;
}

// This default and the two below report failure; GxFileUtilsLinux replaces all three.
GxDictionary* GxFileUtils::createGxDictionaryWithContentsOfFile(const std::string&) {
    return nullptr;
}

bool GxFileUtils::writeToFile(GxDictionary*, const std::string&) {
    return false;
}

GxArray* GxFileUtils::createGxArrayWithContentsOfFile(const std::string&) {
    return nullptr;
}

}  // namespace gx
