// Particle files: the property list, its embedded texture (base64, gzip or zlib, then an image
// file) and a few simulation steps of what was read.
#include "engine/scene/particles/particle_system_quad.h"
#include "fuzz/fuzz_support.h"

// The context is made before the first input, so its start-up is not timed as a slow input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kxfuzz::requireGl();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kxfuzz::requireGl();
    kxfuzz::writeInput("effect.plist", data, size);
    if (gx::GxParticleSystemQuad* system = gx::GxParticleSystemQuad::create("effect.plist")) {
        for (int i = 0; i < 3; ++i) system->update(1.0f / 30);
    }
    kxfuzz::releaseEngineState();
    return 0;
}
