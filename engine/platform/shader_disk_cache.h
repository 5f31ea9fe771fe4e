// The GL driver's own cache of compiled shaders. Mesa keeps its index in a file it maps into
// memory; on a disk with no room, writing through that mapping kills the process with SIGBUS
// before the first frame, so the game would never get to say that its disk is full. Before the
// driver loads, the folder the driver will use is looked at, and with too little room there the
// cache is turned off for this run: shaders are then compiled at every start, which costs a
// moment, not the game.
#pragma once

#include <cstdint>
#include <string>

namespace gx {

class GxShaderDiskCache {
public:
    // Room the cache needs to be left on: its index (about 1.3 MB) and a few shaders.
    static constexpr uint64_t kRoomNeeded = 16ull << 20;

    struct Check {
        std::string folder;  // where the driver would keep the cache ("" when it keeps none)
        uint64_t freeBytes;  // room on that folder's disk
        bool turnedOff;      // this check turned the cache off
    };

    // Reads the driver's variables (MESA_SHADER_CACHE_DISABLE, MESA_SHADER_CACHE_DIR, their
    // older names, XDG_CACHE_HOME, the user's home folder) the way the driver does, and sets
    // MESA_SHADER_CACHE_DISABLE when the cache's disk has less than kRoomNeeded free and no
    // index already takes its room there. Call before the GL driver is loaded.
    static Check keepOffAFullDisk();

    // The folder the driver would keep its cache in, from the environment; "" when it is off.
    static std::string folder();
};

}  // namespace gx
