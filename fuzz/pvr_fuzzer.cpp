// PVR textures (version 2 and 3 headers) in every wrapping the loader knows: plain, gzip and
// GXZ. The first byte picks the wrapping; the texture is uploaded to a real GL context.
#include "engine/scene/render/texture_pvr.h"
#include "fuzz/fuzz_support.h"

// The context is made before the first input, so its start-up is not timed as a slow input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kxfuzz::requireGl();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    kxfuzz::requireGl();
    static const char* const names[] = {"input.pvr", "input.pvr.gz", "input.pvr.gxz"};
    const std::string path = kxfuzz::writeInput(names[data[0] % 3], data + 1, size - 1);
    auto* pvr = new gx::GxTexturePVR();
    if (pvr->initWithContentsOfFile(path.c_str())) pvr->release();  // on failure it released itself
    kxfuzz::releaseEngineState();
    return 0;
}
