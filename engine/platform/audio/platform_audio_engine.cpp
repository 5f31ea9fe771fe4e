/*
 * Creates the shared engine lazily under a recursive lock and, in its constructor, fills the
 * public statics with the audio manager, its sound engine and a new effect registry; every
 * instance method then works through those statics. end() tears them down in order and ends the
 * audio manager last.
 */
#include "engine/platform/audio/platform_audio_engine.h"

#include <mutex>

#include "engine/platform/audio/audio_manager.h"
#include "engine/platform/audio/buffer_manager.h"
#include "engine/platform/audio/sound_engine.h"

namespace gxaudio {
namespace platform {

AuAudioManager* AudioEngine::audioManager = nullptr;
AuSoundEngine* AudioEngine::soundEngine = nullptr;
AuBufferManager* AudioEngine::bufferManager = nullptr;

namespace {
std::recursive_mutex gClassLock;
AudioEngine* gSharedEngine = nullptr;
}  // namespace

AudioEngine* AudioEngine::sharedEngine() {
    // The same lock guards end(), so creation and teardown from different threads cannot overlap.
    std::lock_guard<std::recursive_mutex> lock(gClassLock);
    if (gSharedEngine == nullptr) gSharedEngine = new AudioEngine();
    return gSharedEngine;
}

void AudioEngine::end() {
    std::lock_guard<std::recursive_mutex> lock(gClassLock);
    audioManager = nullptr;
    // The registry and the shared instance go before the manager that owns the engine.
    if (bufferManager != nullptr) bufferManager->release();
    // Nulling the static here means the engine's destructor, if release runs it, finds no registry
    // to release a second time.
    bufferManager = nullptr;
    if (gSharedEngine != nullptr) gSharedEngine->release();
    gSharedEngine = nullptr;
    AuAudioManager::end();
}

AudioEngine::AudioEngine() {
    audioManager = AuAudioManager::sharedManager();
    audioManager->setMode(kAuModeEffectsPlusMusicIfNoOtherAudio);
    audioManager->setResignBehavior(kAuResignDoNothing, false);
    soundEngine = audioManager->soundEngine();
    // The registry borrows the manager's sound engine without retaining it.
    bufferManager = new AuBufferManager(soundEngine);
}

AudioEngine::~AudioEngine() {
    audioManager = nullptr;
    soundEngine = nullptr;
    if (bufferManager != nullptr) bufferManager->release();
    bufferManager = nullptr;
}

void AudioEngine::preloadBackgroundMusic(const std::string& filePath) {
    audioManager->preloadBackgroundMusic(filePath);
}

void AudioEngine::playBackgroundMusic(const std::string& filePath) {
    // Without a loop flag, music loops.
    audioManager->playBackgroundMusic(filePath, true);
}

void AudioEngine::playBackgroundMusic(const std::string& filePath, bool loop) {
    audioManager->playBackgroundMusic(filePath, loop);
}

void AudioEngine::stopBackgroundMusic() {
    audioManager->stopBackgroundMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    audioManager->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    audioManager->resumeBackgroundMusic();
}

void AudioEngine::rewindBackgroundMusic() {
    audioManager->rewindBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() {
    return audioManager->isBackgroundMusicPlaying();
}

bool AudioEngine::willPlayBackgroundMusic() {
    return audioManager->willPlayBackgroundMusic();
}

float AudioEngine::backgroundMusicVolume() {
    // The music volume lives on the manager's background-music channel.
    return audioManager->backgroundMusic()->volume();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    audioManager->backgroundMusic()->setVolume(volume);
}

float AudioEngine::effectsVolume() {
    // The effects volume is the sound engine's master gain, not a per-effect setting.
    return soundEngine->masterGain();
}

void AudioEngine::setEffectsVolume(float volume) {
    soundEngine->setMasterGain(volume);
}

uint32_t AudioEngine::playEffect(const std::string& filePath, bool loop) {
    // Plays at pitch 1, centred (pan 0) and at gain 1.
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

uint32_t AudioEngine::playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain) {
    // The first play of a path loads it; a failed load returns the muted result and plays nothing.
    const int soundId = bufferManager->bufferForFile(filePath, true);
    if (soundId == kAuNoBuffer) return kAuResultMuted;
    return soundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

void AudioEngine::stopEffect(uint32_t soundId) {
    soundEngine->stopSound(soundId);
}

void AudioEngine::pauseEffect(uint32_t soundId) {
    soundEngine->pauseSound(soundId);
}

void AudioEngine::resumeEffect(uint32_t soundId) {
    soundEngine->resumeSound(soundId);
}

void AudioEngine::pauseAllEffects() {
    soundEngine->pauseAllSounds();
}

void AudioEngine::resumeAllEffects() {
    soundEngine->resumeAllSounds();
}

void AudioEngine::stopAllEffects() {
    soundEngine->stopAllSounds();
}

void AudioEngine::preloadEffect(const std::string& filePath) {
    // Preloading is a lookup that creates the buffer; a failure is silent and the next play tries
    // again.
    bufferManager->bufferForFile(filePath, true);
}

void AudioEngine::unloadEffect(const std::string& filePath) {
    // Unloading an unknown path does nothing.
    bufferManager->releaseBufferForFile(filePath);
}

void AudioEngine::setMute(bool mute) {
    // Repeated values are ignored, so the manager is only told about changes.
    if (mute == mute_) return;
    mute_ = mute;
    audioManager->setMute(mute);
}

void AudioEngine::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    audioManager->setEnabled(enabled);
}

AuSoundSource* AudioEngine::soundSourceForFile(const std::string& filePath) {
    // Null when the file cannot be loaded; otherwise the sound engine's source for the sound in
    // group 0.
    const int soundId = bufferManager->bufferForFile(filePath, true);
    if (soundId == kAuNoBuffer) return nullptr;
    return soundEngine->soundSourceForSound(soundId, 0);
}

}  // namespace platform
}  // namespace gxaudio
