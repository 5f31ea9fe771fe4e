// Background loading of effect buffers: a list of (sound id, path) requests loaded one after
// the other on the loader's own thread, with the engine's progress advanced after each. The
// engine owns the thread and outlives it; completion is announced on the main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/base/object.h"

namespace gx {
class GxArray;
}

namespace gxaudio {

class AuSoundEngine;

class AuBufferLoadRequest : public gx::GxObject {
public:
    AuBufferLoadRequest(int soundId, const std::string& filePath) : filePath_(filePath), soundId_(soundId) {}

    const std::string& filePath() const { return filePath_; }
    int soundId() const { return soundId_; }

private:
    std::string filePath_;
    int soundId_;
};

class AuAsynchBufferLoader : public gx::GxObject {
public:
    // Copies the requests (elements that are not AuBufferLoadRequest are skipped) so that the
    // background thread touches no reference counts.
    AuAsynchBufferLoader(gx::GxArray* loadRequests, AuSoundEngine* engine);

    // Runs on the loader thread.
    void main();

private:
    struct Request {
        int soundId;
        std::string filePath;
    };
    std::vector<Request> loadRequests_;
    AuSoundEngine* soundEngine_;
};

}  // namespace gxaudio
