/*
 * Hands out small integer sound ids per file path, reusing released ids before making new ones,
 * and asks the sound engine to load or unload the buffer behind each id.
 */
#include "engine/platform/audio/buffer_manager.h"

#include "engine/platform/audio/sound_engine.h"

namespace gxaudio {

AuBufferManager::AuBufferManager(AuSoundEngine* engine) : soundEngine_(engine) {
    loadedBuffers_.reserve(64);
}

int AuBufferManager::bufferForFile(const std::string& filePath, bool create) {
    auto it = loadedBuffers_.find(filePath);
    if (it != loadedBuffers_.end()) return it->second;
    if (!create) return kAuNoBuffer;

    // Freed ids are reused last in, first out: with 0 and 1 loaded and 0 released, the next new
    // file gets 0; a failed load returns the id to the free list.
    int soundId;
    if (!freedBuffers_.empty()) {
        soundId = freedBuffers_.back();
        freedBuffers_.pop_back();
    } else {
        soundId = nextBufferId_++;
    }
    if (soundEngine_ != nullptr && soundEngine_->loadBuffer(soundId, filePath)) {
        loadedBuffers_[filePath] = soundId;
        return soundId;
    }
    freedBuffers_.push_back(soundId);
    return kAuNoBuffer;
}

void AuBufferManager::releaseBufferForFile(const std::string& filePath) {
    const int soundId = bufferForFile(filePath, false);
    if (soundId == kAuNoBuffer) return;
    if (soundEngine_ != nullptr) soundEngine_->unloadBuffer(soundId);
    loadedBuffers_.erase(filePath);
    freedBuffers_.push_back(soundId);
}

}  // namespace gxaudio
