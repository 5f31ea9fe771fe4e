/*
 * Copies the load requests when built, then on the loader thread loads each buffer in order under
 * the engine's OpenAL context. It raises the engine's progress by an equal share after each buffer
 * and finally reports completion to the engine.
 */
#include "engine/platform/audio/asynch_buffer_loader.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include "engine/base/array.h"
#include "engine/platform/audio/sound_engine.h"

namespace gxaudio {

AuAsynchBufferLoader::AuAsynchBufferLoader(gx::GxArray* loadRequests, AuSoundEngine* engine)
    : soundEngine_(engine) {
    for (uint32_t i = 0; loadRequests != nullptr && i < loadRequests->count(); ++i) {
        if (auto* request = dynamic_cast<AuBufferLoadRequest*>(loadRequests->objectAtIndex(i)))
            loadRequests_.push_back(Request{request->soundId(), request->filePath()});
    }
}

void AuAsynchBufferLoader::main() {
    // Buffer uploads need a context on this thread; the engine's own one is shared.
    alcSetThreadContext(soundEngine_->openALContext());
    soundEngine_->setAsynchLoadProgress(0.0f);
    // With 4 requests each load adds 0.25; with none, progress goes straight from 0 to 1.
    const float step = loadRequests_.empty() ? 0.0f : 1.0f / static_cast<float>(loadRequests_.size());
    for (const Request& request : loadRequests_) {
        soundEngine_->loadBuffer(request.soundId, request.filePath);
        soundEngine_->setAsynchLoadProgress(soundEngine_->asynchLoadProgress() + step);
    }
    // Setting 1 outright keeps float rounding in the summed steps from leaving progress just short
    // of 1.
    soundEngine_->setAsynchLoadProgress(1.0f);
    // The context is detached from this thread before completion is announced.
    alcSetThreadContext(nullptr);
    soundEngine_->asynchLoadFinished(this);
}

}  // namespace gxaudio
