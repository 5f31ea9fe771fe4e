// The platform side of the game's sound interface: one shared object that sets up the audio
// manager (effects plus music unless other audio plays, nothing done on resign), plays effects
// by full path through the effect-buffer registry and the sound engine's group 0, and passes
// music calls to the manager's background-music channel.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/object.h"

namespace gxaudio {

class AuAudioManager;
class AuBufferManager;
class AuSoundEngine;
class AuSoundSource;

namespace platform {

class AudioEngine : public gx::GxObject {
public:
    static AudioEngine* sharedEngine();
    // Releases the engine, the audio manager and the registry.
    static void end();

    static AuAudioManager* audioManager;
    static AuSoundEngine* soundEngine;
    static AuBufferManager* bufferManager;

    AudioEngine();
    ~AudioEngine() override;

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    bool willPlayBackgroundMusic();

    float backgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float effectsVolume();
    void setEffectsVolume(float volume);

    uint32_t playEffect(const std::string& filePath, bool loop);
    uint32_t playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    void stopEffect(uint32_t soundId);
    void pauseEffect(uint32_t soundId);
    void resumeEffect(uint32_t soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);

    bool mute() const { return mute_; }
    void setMute(bool mute);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    AuSoundSource* soundSourceForFile(const std::string& filePath);

private:
    bool mute_ = false;
    bool enabled_ = true;
};

}  // namespace platform
}  // namespace gxaudio
