// GxFileUtils is the single door to resource and data files: it resolves bare resource names
// through the search paths and resolution directories (after an optional renaming through a
// lookup dictionary) and remembers each answer, reads whole files and single zip entries, and
// reads and writes property lists as engine containers. The platform part
// (GxFileUtilsLinux) supplies the resource bundle, the existence test and the writable path.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gx {

class GxArray;
class GxDictionary;

class GxFileUtils {
public:
    virtual ~GxFileUtils();

    // Created and initialised on first use; lives until purgeFileUtils.
    static GxFileUtils* sharedFileUtils();
    static void purgeFileUtils();

    // A hash of the class's type name, computed once per class.
    virtual uint32_t getClassTypeInfo();

    virtual void purgeCachedEntries();

    // The whole file behind `name` (resolved through fullPathForFilename), in a buffer the
    // caller frees with delete[]. Null with *size 0 when it cannot be opened, is not a regular
    // file or its size cannot be read.
    virtual unsigned char* getFileData(const char* name, const char* mode, unsigned long* size);
    // One entry of a zip archive, found by exact name, in a buffer the caller frees with
    // delete[]. Null with *size 0 on any failure, a short or damaged entry included.
    virtual unsigned char* getFileDataFromZip(const char* zipPath, const char* entryName,
                                              unsigned long* size);

    // The full path for a resource name, or the name itself when it is found nowhere.
    virtual std::string fullPathForFilename(const char* name);
    // Installs the "filenames" dictionary of a lookup file whose "metadata" has "version" 1.
    virtual void loadFilenameLookupDictionaryFromFile(const char* filename);
    virtual void setFilenameLookupDictionary(GxDictionary* dictionary);
    // The directory of `relativeFile` followed by the (renamed) name; the text belongs to an
    // autoreleased string.
    virtual const char* fullPathFromRelativeFile(const char* name, const char* relativeFile);

    virtual void setSearchResolutionsOrder(const std::vector<std::string>& order);
    virtual void addSearchResolutionsOrder(const std::string& order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();
    virtual void setSearchPaths(const std::vector<std::string>& paths);
    virtual void addSearchPath(const std::string& path);
    virtual void removeSearchPath(const std::string& path);
    virtual const std::vector<std::string>& getSearchPaths();

    // The writable data directory, ending with '/'.
    virtual std::string getWritablePath() = 0;
    virtual bool isFileExist(const std::string& path) = 0;
    virtual bool isAbsolutePath(const std::string& path);

    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify();

    virtual bool init();

    virtual std::string getNewFilename(const char* name);
    virtual std::string getPathForFilename(const std::string& filename,
                                           const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& filename);

    // A property-list dictionary as a GxDictionary owned by the caller, or null.
    virtual GxDictionary* createGxDictionaryWithContentsOfFile(const std::string& filename);
    // Writes the dictionary as a property list to exactly `fullPath`, atomically; false when
    // the file could not be written.
    virtual bool writeToFile(GxDictionary* dict, const std::string& fullPath);
    // A property-list array as a GxArray owned by the caller; empty when unreadable.
    virtual GxArray* createGxArrayWithContentsOfFile(const std::string& filename);

protected:
    GxFileUtils();

    GxDictionary* filenameLookupDict = nullptr;
    std::vector<std::string> searchResolutionsOrder;
    std::vector<std::string> searchPaths;
    std::string defaultResRootPath;
    std::map<std::string, std::string> fullPathCache;

private:
    // Gives a relative path the resource root in front and a trailing '/' when not empty.
    std::string normaliseSearchPath(const std::string& path);
};

}  // namespace gx
