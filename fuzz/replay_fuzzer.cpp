// Replay files: the text a level replay is read from (header and run-length coded input). A
// replay that reads must write back to text that reads again as the same replay.
#include <cstdlib>
#include <string>

#include "game/level/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Replay replay;
    std::string error;
    if (!Replay::parse(text, &replay, &error)) return 0;
    (void)replay.inputAt(replay.frameCount() - 1);
    Replay again;
    if (!Replay::parse(replay.toText(), &again, &error) || again.toText() != replay.toText()) std::abort();
    return 0;
}
