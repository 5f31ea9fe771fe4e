/*
 * Wraps one engine source lent out by soundSourceForSound. Each getter and setter talks to OpenAL
 * directly and stores the resulting error through finish. Mute saves and restores the gain
 * locally, and enabled gates play. Destruction hands the source back by clearing its lock bit in
 * the engine.
 */
#include "engine/platform/audio/sound_source.h"

#include <AL/alc.h>

#include "engine/base/notification_center.h"
#include "engine/platform/audio/sound_engine.h"

namespace gxaudio {

AuSoundSource::AuSoundSource(ALuint sourceId, int sourceIndex, AuSoundEngine* engine)
    : sourceId_(sourceId), sourceIndex_(static_cast<unsigned>(sourceIndex)), engine_(engine) {
    // The starting gain is saved, so gain() can return it even if mute is set before any setGain.
    alGetSourcef(sourceId_, AL_GAIN, &preMuteGain_);
    alGetError();
}

AuSoundSource::~AuSoundSource() {
    if (engine_ != nullptr) engine_->_soundSourcePreRelease(this);
}

// Both reads and clears the OpenAL error; every call's result depends on this.
bool AuSoundSource::finish() {
    lastError_ = alGetError();
    return lastError_ == AL_NO_ERROR;
}

float AuSoundSource::pitch() {
    ALfloat value = 1.0f;
    alGetSourcef(sourceId_, AL_PITCH, &value);
    finish();
    return value;
}

void AuSoundSource::setPitch(float pitch) {
    alSourcef(sourceId_, AL_PITCH, pitch);
    finish();
}

float AuSoundSource::gain() {
    if (mute_) return preMuteGain_;
    ALfloat value = 1.0f;
    alGetSourcef(sourceId_, AL_GAIN, &value);
    finish();
    return value;
}

void AuSoundSource::setGain(float gain) {
    // While muted, only the gain to be restored changes.
    if (mute_) {
        preMuteGain_ = gain;
        return;
    }
    alSourcef(sourceId_, AL_GAIN, gain);
    finish();
}

float AuSoundSource::pan() {
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    alGetSource3f(sourceId_, AL_POSITION, &x, &y, &z);
    finish();
    return x;
}

void AuSoundSource::setPan(float pan) {
    alSource3f(sourceId_, AL_POSITION, pan, 0.0f, 0.0f);
    finish();
}

bool AuSoundSource::looping() {
    ALint value = AL_FALSE;
    alGetSourcei(sourceId_, AL_LOOPING, &value);
    finish();
    return value == AL_TRUE;
}

void AuSoundSource::setLooping(bool looping) {
    alSourcei(sourceId_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    finish();
}

bool AuSoundSource::isPlaying() {
    ALint state = AL_INITIAL;
    alGetSourcei(sourceId_, AL_SOURCE_STATE, &state);
    finish();
    return state == AL_PLAYING;
}

bool AuSoundSource::play() {
    if (!enabled_) return false;
    // Clears any earlier error, so finish() reflects only this play.
    alGetError();
    alSourcePlay(sourceId_);
    if (finish()) return true;
    if (alcGetCurrentContext() == nullptr)
        gx::GxNotificationCenter::sharedNotificationCenter()->postNotification(kAuN_BadAlContext);
    return false;
}

bool AuSoundSource::stop() {
    alSourceStop(sourceId_);
    return finish();
}

bool AuSoundSource::pause() {
    alSourcePause(sourceId_);
    return finish();
}

bool AuSoundSource::rewind() {
    alSourceRewind(sourceId_);
    return finish();
}

// The engine result is not returned, so on failure the source stays on its previous buffer.
void AuSoundSource::setSoundId(int soundId) {
    if (engine_ != nullptr) engine_->_soundSourceAttachToBuffer(this, soundId);
}

float AuSoundSource::durationInSeconds() {
    return engine_ != nullptr ? engine_->bufferDurationInSeconds(soundId_) : -1.0f;
}

void AuSoundSource::setMute(bool mute) {
    if (mute == mute_) return;
    if (mute) {
        // The gain is read while mute_ is still false, so the live value is saved.
        preMuteGain_ = gain();
        alSourcef(sourceId_, AL_GAIN, 0.0f);
        finish();
        mute_ = true;
    } else {
        mute_ = false;
        alSourcef(sourceId_, AL_GAIN, preMuteGain_);
        finish();
    }
}

// Disabling also stops the sound; while disabled, play returns false.
void AuSoundSource::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) stop();
}

}  // namespace gxaudio
