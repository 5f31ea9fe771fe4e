// Whole compressed files: the same bytes read as a gzip file and as a GXZ file.
#include "engine/base/files/zip_utils.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unsigned char* out = nullptr;
    gx::gxInflateGZipFile(kxfuzz::writeInput("input.pvr.gz", data, size).c_str(), &out);
    delete[] out;
    out = nullptr;
    gx::gxInflateGXZFile(kxfuzz::writeInput("input.pvr.gxz", data, size).c_str(), &out);
    delete[] out;
    kxfuzz::releaseEngineState();
    return 0;
}
