// The audio manager: owns the sound engine and the two music channels, chooses from its mode
// whether music may play at all (not while another application's audio plays), and handles
// resigning and becoming active and audio-session interruptions. The platform loop calls
// auRefillMusic once per pass so music streams whether or not the director runs.
#pragma once

#include <string>

#include "engine/base/array.h"
#include "engine/base/object.h"
#include "engine/platform/audio/audio_session.h"
#include "engine/platform/audio/long_audio_source.h"

namespace gxaudio {

class AuSoundEngine;

enum {
    kAuModeEffectsOnly = 0,
    kAuModeEffectsPlusMusic = 1,
    kAuModeEffectsPlusMusicIfNoOtherAudio = 2,
    kAuModeMediaPlayback = 3,
    kAuModePlayAndRecord = 4,
};

enum { kAuResignDoNothing = 0, kAuResignStopAndResume = 1, kAuResignStop = 2 };

enum { kAuManagerUninitialised = 0, kAuManagerInitialising = 1, kAuManagerInitialised = 2 };

// Posted (no object) when the shared manager has been created.
extern const char* const kAuN_AudioManagerInitialised;

typedef void (gx::GxObject::*SEL_AuMusicCompletion)();

class AuAudioManager : public gx::GxObject, public AuLongAudioSourceDelegate, public AuAudioSessionDelegate {
public:
    static AuAudioManager* sharedManager();
    // The shared manager when it exists, without creating it.
    static AuAudioManager* existingManager();
    static int sharedManagerState();
    static void configure(int mode);
    static void initAsynchronously(int mode);
    static void end();

    explicit AuAudioManager(int mode);
    ~AuAudioManager() override;

    void setMode(int mode);
    int mode() const { return mode_; }
    const std::string& audioSessionCategory() const { return audioSessionCategory_; }
    bool isOtherAudioPlaying() const;
    bool isDeviceMuted() const;
    bool audioSessionSetActive(bool active);
    bool audioSessionSetCategory(const std::string& category);

    AuSoundEngine* soundEngine() const { return soundEngine_; }
    AuLongAudioSource* backgroundMusic() const { return backgroundMusic_; }
    bool willPlayBackgroundMusic() const { return willPlayBackgroundMusic_; }

    AuLongAudioSource* audioSourceForChannel(int channel) const;
    AuLongAudioSource* audioSourceLoad(const std::string& filePath, int channel);

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void rewindBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    // The listener is not retained.
    void setBackgroundMusicCompletionListener(gx::GxObject* listener, SEL_AuMusicCompletion selector);

    bool mute() const { return mute_; }
    void setMute(bool mute);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    void setResignBehavior(int resignBehavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillResignActive(gx::GxObject* notification);
    void applicationDidBecomeActive(gx::GxObject* notification);
    void applicationWillTerminate(gx::GxObject* notification);

    void auAudioSourceDidFinishPlaying(AuLongAudioSource* source) override;
    void beginInterruption() override;
    void endInterruption() override;
    void audioSessionInterrupted();
    void audioSessionResumed();
    void badAlContextHandler(gx::GxObject* notification);

    bool resigned() const { return resigned_; }
    bool interrupted() const { return interrupted_; }

private:
    AuSoundEngine* soundEngine_ = nullptr;
    AuLongAudioSource* backgroundMusic_ = nullptr;
    gx::GxArray* audioSourceChannels_ = nullptr;
    std::string audioSessionCategory_;
    int mode_ = kAuModeEffectsPlusMusicIfNoOtherAudio;
    SEL_AuMusicCompletion backgroundMusicCompletionSelector_ = nullptr;
    gx::GxObject* backgroundMusicCompletionListener_ = nullptr;
    bool willPlayBackgroundMusic_ = false;
    bool mute_ = false;
    bool resigned_ = false;
    bool interrupted_ = false;
    bool audioSessionActive_ = false;
    bool enabled_ = true;
    bool isObservingAppEvents_ = false;
    int resignBehavior_ = kAuResignDoNothing;
};

// Called by the platform loop once per pass: streams music and announces finished background
// loads. Does nothing before the audio manager exists.
void auRefillMusic();

}  // namespace gxaudio
