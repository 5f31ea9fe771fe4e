/*
 * Forwards each facade call to the platform audio engine, resolving file names to full paths first
 * and clamping volumes. The facade keeps no state beyond its lazily built instance.
 */
#include "engine/platform/audio/audio_engine.h"

#include <cmath>
#include <string>
#include <typeinfo>

#include "engine/base/files/file_utils.h"
#include "engine/base/object.h"
#include "engine/platform/audio/platform_audio_engine.h"

namespace gxaudio {

namespace {

AudioEngine* gFacade = nullptr;

std::string fullPath(const char* path) {
    // A null path is passed on as an empty string.
    if (path == nullptr) return std::string();
    return gx::GxFileUtils::sharedFileUtils()->fullPathForFilename(path);
}

// For example, 1.5 becomes 1 and -0.2 becomes 0, while NaN goes through fmin to 1 and stays 1
// through fmax.
float clampVolume(float volume) {
    // fmin/fmax return the other operand for a NaN, so NaN becomes 1.
    double wide = volume;
    wide = std::fmin(wide, 1.0);
    wide = std::fmax(wide, 0.0);
    return static_cast<float>(wide);
}

platform::AudioEngine* platformEngine() {
    return platform::AudioEngine::sharedEngine();
}

}  // namespace

AudioEngine* AudioEngine::sharedEngine() {
    // Built on first use and never deleted.
    if (gFacade == nullptr) gFacade = new AudioEngine();
    return gFacade;
}

void AudioEngine::preloadBackgroundMusic(const char* path) {
    platformEngine()->preloadBackgroundMusic(fullPath(path));
}

void AudioEngine::playBackgroundMusic(const char* path, bool loop) {
    platformEngine()->playBackgroundMusic(fullPath(path), loop);
}

// The flag is dropped; the platform engine's stop takes no argument.
void AudioEngine::stopBackgroundMusic(bool) {
    platformEngine()->stopBackgroundMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    platformEngine()->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    platformEngine()->resumeBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() {
    return platformEngine()->isBackgroundMusicPlaying();
}

float AudioEngine::getBackgroundMusicVolume() {
    return platformEngine()->backgroundMusicVolume();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    platformEngine()->setBackgroundMusicVolume(clampVolume(volume));
}

float AudioEngine::getEffectsVolume() {
    return platformEngine()->effectsVolume();
}

void AudioEngine::setEffectsVolume(float volume) {
    platformEngine()->setEffectsVolume(clampVolume(volume));
}

unsigned int AudioEngine::playEffect(const char* path, bool loop) {
    // The returned id comes straight from the platform engine.
    return platformEngine()->playEffect(fullPath(path), loop);
}

void AudioEngine::stopEffect(unsigned int soundId) {
    platformEngine()->stopEffect(soundId);
}

void AudioEngine::preloadEffect(const char* path) {
    platformEngine()->preloadEffect(fullPath(path));
}

void AudioEngine::unloadEffect(const char* path) {
    platformEngine()->unloadEffect(fullPath(path));
}

void AudioEngine::pauseAllEffects() {
    platformEngine()->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    platformEngine()->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    platformEngine()->stopAllEffects();
}

uint32_t AudioEngine::getClassTypeInfo() {
    // The hash is taken over the compiler's type name string for AudioEngine, so its value follows
    // that implementation-defined text.
    return gx::gxTypeNameHash(typeid(AudioEngine).name());
}

}  // namespace gxaudio
