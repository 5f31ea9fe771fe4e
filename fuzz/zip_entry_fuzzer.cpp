// Zip archives: one entry read by name, as resources in an archive are.
#include <memory>

#include "engine/base/files/file_utils.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kxfuzz::writeInput("input.zip", data, size);
    unsigned long length = 0;
    for (const char* entry : {"entry", "dir/entry.bin"}) {
        std::unique_ptr<unsigned char[]> bytes(
            gx::GxFileUtils::sharedFileUtils()->getFileDataFromZip(path.c_str(), entry, &length));
    }
    kxfuzz::releaseEngineState();
    return 0;
}
