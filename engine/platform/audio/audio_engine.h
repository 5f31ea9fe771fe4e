// The game's whole interface to sound: background music and effects addressed by file name,
// their two volumes, and pause, resume and stop. Names are resolved through the file
// utilities and handed to the platform audio engine; effect ids are the OpenAL names of the
// sources that play them, or kAuResultMuted / kAuResultNoSource.
#pragma once

#include <cstdint>

namespace gxaudio {

class TypeInfo {
public:
    virtual ~TypeInfo() = default;
    virtual uint32_t getClassTypeInfo() = 0;
};

class AudioEngine : public TypeInfo {
public:
    // Created on first call and kept for the life of the process.
    static AudioEngine* sharedEngine();

    void preloadBackgroundMusic(const char* path);
    void playBackgroundMusic(const char* path, bool loop = false);
    // The argument is ignored.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying();

    // Volumes are clamped to 0..1 (NaN counts as 1) before they are stored.
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    void setEffectsVolume(float volume);

    unsigned int playEffect(const char* path, bool loop = false);
    void stopEffect(unsigned int soundId);
    void preloadEffect(const char* path);
    void unloadEffect(const char* path);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();

    uint32_t getClassTypeInfo() override;
};

}  // namespace gxaudio
