// The Linux side of the file utilities: the resource bundle is a directory ("resources" next
// to the executable, or $KRULLEX4_RESOURCES), the writable directory is
// $XDG_DATA_HOME/krullex4/, and property lists are XML files.
#pragma once

#include <string>

#include "engine/base/files/file_utils.h"

namespace gx {

class GxFileUtilsLinux : public GxFileUtils {
public:
    GxFileUtilsLinux();

    std::string getWritablePath() override;
    bool isFileExist(const std::string& path) override;
    bool isAbsolutePath(const std::string& path) override;
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& filename) override;

    GxDictionary* createGxDictionaryWithContentsOfFile(const std::string& filename) override;
    bool writeToFile(GxDictionary* dict, const std::string& fullPath) override;
    GxArray* createGxArrayWithContentsOfFile(const std::string& filename) override;

    // The bundle directory, absolute and ending with '/': $KRULLEX4_RESOURCES (from the working
    // directory when relative) when it is set and not empty, else "resources" beside the
    // executable; `fromVariable`, when given, says which.
    static std::string bundleDirectory(bool* fromVariable = nullptr);

    // $XDG_DATA_HOME/krullex4/ and $XDG_CACHE_HOME/krullex4/ (with the usual fallbacks under
    // $HOME), ending with '/'; created when missing.
    static std::string dataDirectory();
    static std::string cachesDirectory();
    // $XDG_STATE_HOME/krullex4/ (or ~/.local/state/krullex4/), created when missing unless
    // `create` is false: where what could not be saved in the data directory waits for the next
    // start.
    static std::string stateDirectory(bool create = true);

private:
    // The bundle's path for a resource called `filename` in `directory` (relative to the
    // bundle), or the empty string.
    std::string bundleResourcePath(const std::string& directory, const std::string& filename) const;

    // The bundle directory, ending with '/'.
    std::string bundlePath_;
};

}  // namespace gx
