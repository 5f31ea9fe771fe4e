// The registry of effect buffers: each effect file path maps to the sound id of the engine
// buffer holding it, so a file is loaded once, and ids of released files are reused.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/object.h"

namespace gxaudio {

class AuSoundEngine;

// The file has no buffer and none could be made.
constexpr int kAuNoBuffer = -1;

class AuBufferManager : public gx::GxObject {
public:
    // The engine is not retained and must outlive the registry.
    explicit AuBufferManager(AuSoundEngine* engine);

    // The path's sound id, loading the file into a buffer first when `create` is set; a failed
    // load keeps nothing, so the next request tries again.
    int bufferForFile(const std::string& filePath, bool create);
    void releaseBufferForFile(const std::string& filePath);

private:
    std::unordered_map<std::string, int> loadedBuffers_;
    std::vector<int> freedBuffers_;
    AuSoundEngine* soundEngine_;
    int nextBufferId_ = 0;
};

}  // namespace gxaudio
