// The process's audio session, a small local object standing in for a platform session: it
// stores the category, activates on request, reports whether other audio is playing (never,
// unless a test says so) and passes interruptions, which the platform layer or a test
// announces, on to its delegate.
#pragma once

#include <string>

namespace gxaudio {

extern const char* const kAuSessionCategoryAmbient;
extern const char* const kAuSessionCategorySoloAmbient;
extern const char* const kAuSessionCategoryPlayback;
extern const char* const kAuSessionCategoryPlayAndRecord;

class AuAudioSessionDelegate {
public:
    virtual ~AuAudioSessionDelegate() = default;
    virtual void beginInterruption() = 0;
    virtual void endInterruption() = 0;
};

class AuAudioSession {
public:
    static AuAudioSession* sharedSession();
    // Forgets the session (tests).
    static void purgeSharedSession();

    bool setCategory(const std::string& category);
    const std::string& category() const { return category_; }
    bool setActive(bool active);
    bool isActive() const { return active_; }
    bool otherAudioPlaying() const { return otherAudioPlaying_; }
    // The output route; empty would mean the device is muted.
    std::string currentRoute() const { return "Speaker"; }

    void setDelegate(AuAudioSessionDelegate* delegate) { delegate_ = delegate; }
    AuAudioSessionDelegate* delegate() const { return delegate_; }

    // Announced by the platform layer (or a test).
    void beginInterruption();
    void endInterruption();

    // Test hooks.
    void setOtherAudioPlaying(bool playing) { otherAudioPlaying_ = playing; }
    void failNextActivations(int count) { failingActivations_ = count; }
    int activationAttempts() const { return activationAttempts_; }

private:
    std::string category_;
    bool active_ = false;
    bool otherAudioPlaying_ = false;
    int failingActivations_ = 0;
    int activationAttempts_ = 0;
    AuAudioSessionDelegate* delegate_ = nullptr;
};

}  // namespace gxaudio
