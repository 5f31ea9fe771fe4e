// Sound files through both readers: raw linear PCM (".wav") and decoded (any other extension).
#include <cstdlib>

#include "engine/platform/audio/audio_file_reader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : {"input.wav", "input.caf"}) {
        uint32_t length = 0;
        int format = 0, frequency = 0;
        std::free(
            gxaudio::AuReadAudioFileData(kxfuzz::writeInput(name, data, size), &length, &format, &frequency));
    }
    return 0;
}
