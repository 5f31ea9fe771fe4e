// In-memory zlib and gzip streams (embedded particle textures). The first byte picks the first
// buffer size, so the growth path is fuzzed too.
#include <zlib.h>

#include "engine/base/files/zip_utils.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const unsigned int hint = 1u << (data[0] % 20);
    unsigned char* out = nullptr;
    unsigned int length = 0;
    gx::gxInflateMemoryWithHint(data + 1, static_cast<unsigned int>(size - 1), &out, &length, hint);
    delete[] out;
    return 0;
}
