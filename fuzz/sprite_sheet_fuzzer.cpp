// Sprite sheets: the property list of frames, with its texture (written once) loaded into GL.
#include "engine/scene/render/sprite_frame_cache.h"
#include "fuzz/fuzz_support.h"
#include "tools/image_writer.h"

// The context and the texture are made before the first input, so their start-up is not timed
// as a slow input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kxfuzz::requireGl();
    kxfuzz::writeInput("sheet.png", kxtools::pngFile(2, 2, kxtools::Pixels(16, 200)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kxfuzz::requireGl();
    kxfuzz::writeInput("sheet.plist", data, size);
    gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    kxfuzz::releaseEngineState();
    return 0;
}
