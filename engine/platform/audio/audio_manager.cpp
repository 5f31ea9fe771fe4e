/*
 * Keeps one process-wide audio manager behind a recursive class lock; it is created on first use
 * or on a background thread, and end tears it down. The manager owns the sound engine and two
 * streamed music channels, with channel 0 doubling as background music, and its mode picks the
 * audio-session category and whether music may play. Resign and activate notifications stop, and
 * optionally resume, both channels. Session interruptions deactivate the session and detach the
 * OpenAL context until it comes back. auRefillMusic ties player streaming and finished engine
 * loads to the platform loop.
 */
#include "engine/platform/audio/audio_manager.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/base/notification_center.h"
#include "engine/platform/audio/audio_player.h"
#include "engine/platform/audio/sound_engine.h"

namespace gxaudio {

const char* const kAuN_AudioManagerInitialised = "kAuN_AudioManagerInitialised";

namespace {

// Recursive so that initAsynchronously can call configure while already holding it.
std::recursive_mutex gClassLock;
AuAudioManager* gSharedManager = nullptr;
// Moves from uninitialised to initialising (asynchronous start only) to initialised, and back to
// uninitialised in end.
int gSharedManagerState = kAuManagerUninitialised;
int gConfiguredMode = kAuModeEffectsPlusMusicIfNoOtherAudio;
// Without a configure call, sharedManager ignores gConfiguredMode and uses the default mode.
bool gConfigured = false;
std::thread gAsynchInitialiser;

const char* const kWillResignActive = "UIApplicationWillResignActiveNotification";
const char* const kDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
const char* const kWillTerminate = "UIApplicationWillTerminateNotification";

}  // namespace

AuAudioManager* AuAudioManager::sharedManager() {
    std::lock_guard<std::recursive_mutex> lock(gClassLock);
    // The notification is posted while the lock is still held, so observers calling back into the
    // class functions on this thread do not block.
    if (gSharedManager == nullptr) {
        if (!gConfigured) gConfiguredMode = kAuModeEffectsPlusMusicIfNoOtherAudio;
        gSharedManager = new AuAudioManager(gConfiguredMode);
        gSharedManagerState = kAuManagerInitialised;
        gx::GxNotificationCenter::sharedNotificationCenter()->postNotification(kAuN_AudioManagerInitialised);
    }
    return gSharedManager;
}

AuAudioManager* AuAudioManager::existingManager() {
    std::lock_guard<std::recursive_mutex> lock(gClassLock);
    return gSharedManager;
}

int AuAudioManager::sharedManagerState() {
    std::lock_guard<std::recursive_mutex> lock(gClassLock);
    return gSharedManagerState;
}

void AuAudioManager::configure(int mode) {
    std::lock_guard<std::recursive_mutex> lock(gClassLock);
    gConfiguredMode = mode;
    gConfigured = true;
}

void AuAudioManager::initAsynchronously(int mode) {
    std::lock_guard<std::recursive_mutex> lock(gClassLock);
    // A second call, or a call after creation, does nothing; the state guards against starting two
    // initialiser threads.
    if (gSharedManagerState != kAuManagerUninitialised) return;
    gSharedManagerState = kAuManagerInitialising;
    configure(mode);
    // The thread only calls sharedManager, which takes the class lock, so a caller of
    // sharedManager on another thread waits for the same creation instead of making a second
    // manager.
    gAsynchInitialiser = std::thread([] { sharedManager(); });
}

void AuAudioManager::end() {
    // Joined before taking the lock: the initialiser thread needs the lock to finish, so holding
    // it here while joining would deadlock.
    if (gAsynchInitialiser.joinable()) gAsynchInitialiser.join();
    std::lock_guard<std::recursive_mutex> lock(gClassLock);
    if (gSharedManager != nullptr) gSharedManager->release();
    gSharedManager = nullptr;
    gSharedManagerState = kAuManagerUninitialised;
}

AuAudioManager::AuAudioManager(int mode) {
    // The delegate is set before setMode, so the category chosen there is applied with this
    // manager already receiving interruptions.
    AuAudioSession::sharedSession()->setDelegate(this);
    mode_ = mode;
    setMode(mode);

    soundEngine_ = new AuSoundEngine();
    audioSourceChannels_ = new gx::GxArray();
    audioSourceChannels_->initWithCapacity(2);
    // Both channels play in the engine's music context; only channel 0 is flagged as background
    // music.
    for (int channel = 0; channel < 2; ++channel) {
        auto* source = new AuLongAudioSource(soundEngine_->musicContext());
        source->setBackgroundMusic(channel == 0);
        audioSourceChannels_->addObject(source);
        source->release();
    }
    // Background music is simply channel 0 of the array, with no separate reference of its own.
    backgroundMusic_ = audioSourceForChannel(0);
    backgroundMusic_->setDelegate(this);

    gx::GxNotificationCenter::sharedNotificationCenter()->addObserver(
        this, gx::gxNotificationSelector(&AuAudioManager::badAlContextHandler), kAuN_BadAlContext, nullptr);
}

AuAudioManager::~AuAudioManager() {
    stopBackgroundMusic();
    // The channels' players live in the engine's music context, so they go before the engine
    // closes the device.
    backgroundMusic_->setDelegate(nullptr);
    audioSourceChannels_->release();
    soundEngine_->release();

    gx::GxArray* observers = gx::GxNotificationCenter::sharedNotificationCenter()->getObservers();
    // Walks backwards so removing an entry does not shift the entries still to be visited.
    for (uint32_t i = observers->count(); i-- > 0;) {
        auto* observer = static_cast<gx::GxNotificationObserver*>(observers->objectAtIndex(i));
        if (observer->getTarget() == this) observers->removeObjectAtIndex(i);
    }
    audioSessionSetActive(false);
    // The session delegate is cleared only if it is still this manager, so one set by someone else
    // is left alone.
    if (AuAudioSession::sharedSession()->delegate() == this)
        AuAudioSession::sharedSession()->setDelegate(nullptr);
}

void AuAudioManager::setMode(int mode) {
    mode_ = mode;
    // Example: the default mode with another application's audio playing gives the ambient
    // category and no music; with nothing else playing it gives solo ambient with music.
    switch (mode) {
        case kAuModeEffectsOnly:
            audioSessionCategory_ = kAuSessionCategoryAmbient;
            willPlayBackgroundMusic_ = false;
            break;
        case kAuModeEffectsPlusMusic:
            audioSessionCategory_ = kAuSessionCategorySoloAmbient;
            willPlayBackgroundMusic_ = true;
            break;
        case kAuModeMediaPlayback:
            audioSessionCategory_ = kAuSessionCategoryPlayback;
            willPlayBackgroundMusic_ = true;
            break;
        case kAuModePlayAndRecord:
            audioSessionCategory_ = kAuSessionCategoryPlayAndRecord;
            willPlayBackgroundMusic_ = true;
            break;
        default:  // kAuModeEffectsPlusMusicIfNoOtherAudio, and anything unknown
            if (isOtherAudioPlaying()) {
                audioSessionCategory_ = kAuSessionCategoryAmbient;
                willPlayBackgroundMusic_ = false;
            } else {
                audioSessionCategory_ = kAuSessionCategorySoloAmbient;
                willPlayBackgroundMusic_ = true;
            }
            break;
    }
    audioSessionSetCategory(audioSessionCategory_);
}

bool AuAudioManager::isOtherAudioPlaying() const {
    return AuAudioSession::sharedSession()->otherAudioPlaying();
}

bool AuAudioManager::isDeviceMuted() const {
    // An empty output route is taken to mean the device is muted.
    return AuAudioSession::sharedSession()->currentRoute().empty();
}

bool AuAudioManager::audioSessionSetActive(bool active) {
    // The stored flag changes only when the session accepts the change.
    if (!AuAudioSession::sharedSession()->setActive(active)) return false;
    audioSessionActive_ = active;
    return true;
}

bool AuAudioManager::audioSessionSetCategory(const std::string& category) {
    return AuAudioSession::sharedSession()->setCategory(category);
}

AuLongAudioSource* AuAudioManager::audioSourceForChannel(int channel) const {
    // Only channels 0 and 1 exist; any other number yields null, and audioSourceLoad then loads
    // nothing.
    if (channel < 0 || channel > 1) return nullptr;
    return static_cast<AuLongAudioSource*>(
        audioSourceChannels_->objectAtIndex(static_cast<uint32_t>(channel)));
}

AuLongAudioSource* AuAudioManager::audioSourceLoad(const std::string& filePath, int channel) {
    AuLongAudioSource* source = audioSourceForChannel(channel);
    if (source != nullptr) source->load(filePath);
    return source;
}

void AuAudioManager::preloadBackgroundMusic(const std::string& filePath) {
    backgroundMusic_->load(filePath);
}

void AuAudioManager::playBackgroundMusic(const std::string& filePath, bool loop) {
    // The file is loaded even when music is not allowed or is muted, so a later unmute or resume
    // has it ready. A loop count of -1 repeats forever.
    backgroundMusic_->load(filePath);
    backgroundMusic_->setNumberOfLoops(loop ? -1 : 0);
    if (willPlayBackgroundMusic_ && !mute_) backgroundMusic_->play();
}

void AuAudioManager::stopBackgroundMusic() {
    backgroundMusic_->stop();
}

void AuAudioManager::pauseBackgroundMusic() {
    backgroundMusic_->pause();
}

void AuAudioManager::rewindBackgroundMusic() {
    backgroundMusic_->rewind();
}

void AuAudioManager::resumeBackgroundMusic() {
    // Only a paused player is resumed, so a stopped or never-started track stays silent.
    if (willPlayBackgroundMusic_ && !mute_ && backgroundMusic_->paused()) backgroundMusic_->resume();
}

bool AuAudioManager::isBackgroundMusicPlaying() const {
    return backgroundMusic_->isPlaying();
}

void AuAudioManager::setBackgroundMusicCompletionListener(gx::GxObject* listener,
                                                          SEL_AuMusicCompletion selector) {
    backgroundMusicCompletionListener_ = listener;
    backgroundMusicCompletionSelector_ = selector;
}

void AuAudioManager::setMute(bool mute) {
    if (mute == mute_) return;
    mute_ = mute;
    soundEngine_->setMute(mute);
    // The value goes to the effects engine and to both channels, not only to background music.
    for (int channel = 0; channel < 2; ++channel) audioSourceForChannel(channel)->setMute(mute);
}

void AuAudioManager::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    soundEngine_->setEnabled(enabled);
    for (int channel = 0; channel < 2; ++channel) audioSourceForChannel(channel)->setEnabled(enabled);
}

void AuAudioManager::setResignBehavior(int resignBehavior, bool autoHandle) {
    // Observers are added once at most; a later call with autoHandle false does not remove them
    // and only changes the behaviour.
    if (autoHandle && !isObservingAppEvents_) {
        gx::GxNotificationCenter* center = gx::GxNotificationCenter::sharedNotificationCenter();
        center->addObserver(
            this, gx::gxNotificationSelector<AuAudioManager>(&AuAudioManager::applicationWillResignActive),
            kWillResignActive, nullptr);
        center->addObserver(
            this, gx::gxNotificationSelector<AuAudioManager>(&AuAudioManager::applicationDidBecomeActive),
            kDidBecomeActive, nullptr);
        center->addObserver(this, gx::gxNotificationSelector(&AuAudioManager::applicationWillTerminate),
                            kWillTerminate, nullptr);
        isObservingAppEvents_ = true;
    }
    resignBehavior_ = resignBehavior;
}

void AuAudioManager::applicationWillResignActive() {
    resigned_ = true;
    // While inactive, the session drops to the ambient category; applicationDidBecomeActive
    // restores it through setMode.
    audioSessionSetCategory(kAuSessionCategoryAmbient);
    switch (resignBehavior_) {
        case kAuResignStop:
            for (int channel = 0; channel < 2; ++channel) audioSourceForChannel(channel)->stop();
            break;
        case kAuResignStopAndResume:
            // Each channel records whether it was playing, and where, before it is stopped, so
            // applicationDidBecomeActive can tell which ones to resume.
            for (int channel = 0; channel < 2; ++channel) {
                AuLongAudioSource* source = audioSourceForChannel(channel);
                if (source->isPlaying()) {
                    source->setSystemPaused(true);
                    source->setSystemPauseLocation(source->audioSourcePlayer()->currentTime());
                } else {
                    source->setSystemPaused(false);
                }
                source->stop();
            }
            break;
        default:
            break;
    }
}

void AuAudioManager::applicationDidBecomeActive() {
    // Ignored unless a resign came first, so a plain activation does not reapply the mode.
    if (!resigned_) return;
    resigned_ = false;
    // Reapplying the mode re-checks other audio, so music that may no longer play is not resumed.
    setMode(mode_);
    if (resignBehavior_ != kAuResignStopAndResume || !willPlayBackgroundMusic_) return;
    for (int channel = 0; channel < 2; ++channel) {
        AuLongAudioSource* source = audioSourceForChannel(channel);
        if (!source->systemPaused()) continue;
        source->resume();
        source->setSystemPaused(false);
    }
}

void AuAudioManager::applicationWillResignActive(gx::GxObject*) {
    applicationWillResignActive();
}

void AuAudioManager::applicationDidBecomeActive(gx::GxObject*) {
    applicationDidBecomeActive();
}

void AuAudioManager::applicationWillTerminate(gx::GxObject*) {
    stopBackgroundMusic();
}

void AuAudioManager::auAudioSourceDidFinishPlaying(AuLongAudioSource*) {
    // The listener is not retained; the call goes through the member pointer on whatever object
    // was last registered.
    if (backgroundMusicCompletionSelector_ != nullptr && backgroundMusicCompletionListener_ != nullptr)
        (backgroundMusicCompletionListener_->*backgroundMusicCompletionSelector_)();
}

void AuAudioManager::beginInterruption() {
    audioSessionInterrupted();
}

void AuAudioManager::endInterruption() {
    audioSessionResumed();
}

void AuAudioManager::audioSessionInterrupted() {
    // Repeated begin notifications are ignored until a resume clears the flag.
    if (interrupted_) return;
    interrupted_ = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext() != nullptr) {
        // Detaching the context, then reading the error, leaves no stale OpenAL error for the next
        // caller.
        alcMakeContextCurrent(nullptr);
        alGetError();
    }
}

void AuAudioManager::audioSessionResumed() {
    if (!interrupted_) return;
    interrupted_ = false;
    bool active = audioSessionSetActive(true);
    // The session may refuse reactivation at first, so it is retried up to ten times at 500 ms
    // intervals, which can block the calling thread for about five seconds.
    for (int retry = 0; !active && retry < 10; ++retry) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        active = audioSessionSetActive(true);
    }
    // The engine's context is restored only if nothing else has been made current in the meantime.
    if (alcGetCurrentContext() == nullptr && soundEngine_->openALContext() != nullptr) {
        alcMakeContextCurrent(soundEngine_->openALContext());
        alGetError();
    }
}

void AuAudioManager::badAlContextHandler(gx::GxObject*) {
    // A bad-context report while still interrupted with no context is treated as a missed end of
    // interruption.
    if (interrupted_ && alcGetCurrentContext() == nullptr) audioSessionResumed();
}

// Streams every player first, then hands finished background loads to the engine; existingManager
// keeps this from creating the manager.
void auRefillMusic() {
    AuAudioPlayer::refillAll();
    if (AuAudioManager* manager = AuAudioManager::existingManager())
        manager->soundEngine()->deliverCompletedLoads();
}

}  // namespace gxaudio
