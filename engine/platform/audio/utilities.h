// Path resolution for sound files: names that are not absolute are looked up as resources of
// the application bundle (the "resources" directory, or $KRULLEX4_RESOURCES).
#pragma once

#include <string>

namespace gxaudio {

class AuUtilities {
public:
    // An absolute or empty path unchanged; otherwise the bundle resource with the path's last
    // component as its name in the directory the other components name, or the path itself
    // when the bundle has no such resource.
    static std::string fullPathFromRelativePath(const std::string& path);
};

}  // namespace gxaudio
