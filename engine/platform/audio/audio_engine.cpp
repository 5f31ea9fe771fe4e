#include "engine/platform/audio/audio_engine.h"

#include <cctype>
#include <cmath>
#include <string>
#include <typeinfo>

#include "engine/base/files/file_utils.h"
#include "engine/platform/audio/platform_audio_engine.h"

namespace gxaudio {

namespace {

AudioEngine* gFacade = nullptr;

std::string fullPath(const char* path) {
    if (path == nullptr) return std::string();
    return gx::GxFileUtils::sharedFileUtils()->fullPathForFilename(path);
}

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

uint32_t typeNameHash(const char* name) {
    uint32_t hash = 0;
    for (const char* c = name; c != nullptr && *c != '\0'; ++c)
        hash = (hash * 16777619u) ^ static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(*c)));
    return hash;
}

AudioEngine* AudioEngine::sharedEngine() {
    if (gFacade == nullptr) gFacade = new AudioEngine();
    return gFacade;
}

void AudioEngine::preloadBackgroundMusic(const char* path) {
    platformEngine()->preloadBackgroundMusic(fullPath(path));
}

void AudioEngine::playBackgroundMusic(const char* path, bool loop) {
    platformEngine()->playBackgroundMusic(fullPath(path), loop);
}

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
    return typeNameHash(typeid(AudioEngine).name());
}

}  // namespace gxaudio
