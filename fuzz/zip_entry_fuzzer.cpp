// Zip archives: one entry read by name, as resources in an archive are. The input chooses the
// name, so a crafted archive's own entries are opened: a length byte, that many bytes of entry
// name, then the archive.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/base/files/file_utils.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t nameLength = std::min<size_t>(data[0], size - 1);
    const std::string entry(reinterpret_cast<const char*>(data) + 1, nameLength);
    const size_t skip = 1 + nameLength;
    const std::string path = kxfuzz::writeInput("input.zip", data + skip, size - skip);
    unsigned long length = 0;
    std::unique_ptr<unsigned char[]> bytes(
        gx::GxFileUtils::sharedFileUtils()->getFileDataFromZip(path.c_str(), entry.c_str(), &length));
    kxfuzz::releaseEngineState();
    return 0;
}
