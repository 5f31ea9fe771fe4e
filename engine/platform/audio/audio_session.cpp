/*
 * Keeps the session state in memory: categories are stored and always accepted, and interruptions
 * go to the delegate when one is set.
 */
#include "engine/platform/audio/audio_session.h"

namespace gxaudio {

const char* const kAuSessionCategoryAmbient = "Ambient";
const char* const kAuSessionCategorySoloAmbient = "SoloAmbient";
const char* const kAuSessionCategoryPlayback = "Playback";
const char* const kAuSessionCategoryPlayAndRecord = "PlayAndRecord";

namespace {
AuAudioSession* gSession = nullptr;
}  // namespace

AuAudioSession* AuAudioSession::sharedSession() {
    if (gSession == nullptr) gSession = new AuAudioSession();
    return gSession;
}

void AuAudioSession::purgeSharedSession() {
    delete gSession;
    gSession = nullptr;
}

bool AuAudioSession::setCategory(const std::string& category) {
    category_ = category;
    return true;
}

// Every call is counted, but only activations use up the failure count: after
// failNextActivations(2) the first two setActive(true) calls return false and change nothing, and
// the third succeeds.
bool AuAudioSession::setActive(bool active) {
    ++activationAttempts_;
    if (active && failingActivations_ > 0) {
        --failingActivations_;
        return false;
    }
    active_ = active;
    return true;
}

void AuAudioSession::beginInterruption() {
    if (delegate_ != nullptr) delegate_->beginInterruption();
}

void AuAudioSession::endInterruption() {
    if (delegate_ != nullptr) delegate_->endInterruption();
}

}  // namespace gxaudio
