/*
 * The base modifier owns its interpolator and holds a retain on its target, and modify() maps each
 * t through the interpolator into the _setTargetProperty hook. The base hooks do nothing, so a
 * plain AuPropertyModifier changes nothing; each subclass casts the target to the kind it expects
 * and calls its setter, getter or stop.
 */
#include "engine/platform/audio/property_modifier.h"

#include "engine/platform/audio/long_audio_source.h"
#include "engine/platform/audio/sound_engine.h"
#include "engine/platform/audio/sound_source.h"

namespace gxaudio {

// Start and end are kept both here and in the interpolator, and the setters below update both.
AuPropertyModifier::AuPropertyModifier(gx::GxObject* target, int interpolationType, float startVal,
                                       float endVal)
    : interpolator_(new AuFloatInterpolator(interpolationType, startVal, endVal)),
      startValue_(startVal),
      endValue_(endVal),
      target_(target) {
    if (target_ != nullptr) target_->retain();
}

AuPropertyModifier::~AuPropertyModifier() {
    interpolator_->release();
    if (target_ != nullptr) target_->release();
}

void AuPropertyModifier::modify(float t) {
    // Below 1 the curve decides the value; from 1 on the end value is written exactly and the
    // target stopped if asked. A linear fade from 1 to 0 gives gain 0.5 at t = 0.5, then 0 and a
    // stop at t = 1.
    if (t < 1.0f) {
        _setTargetProperty(interpolator_->interpolate(t));
        return;
    }
    _setTargetProperty(endValue_);
    if (stopTargetWhenComplete_) _stopTarget();
}

void AuPropertyModifier::setStartValue(float value) {
    startValue_ = value;
    interpolator_->setStart(value);
}

void AuPropertyModifier::setEndValue(float value) {
    endValue_ = value;
    interpolator_->setEnd(value);
}

void AuPropertyModifier::_setTargetProperty(float) {}

float AuPropertyModifier::_getTargetProperty() {
    return 0.0f;
}

void AuPropertyModifier::_stopTarget() {}

// A target of another kind is left alone.

void AuSoundSourceFader::_setTargetProperty(float value) {
    if (auto* source = dynamic_cast<AuSoundSource*>(target_)) source->setGain(value);
}

// A target of the wrong kind reads as 0.
float AuSoundSourceFader::_getTargetProperty() {
    auto* source = dynamic_cast<AuSoundSource*>(target_);
    return source != nullptr ? source->gain() : 0.0f;
}

void AuSoundSourceFader::_stopTarget() {
    if (auto* source = dynamic_cast<AuSoundSource*>(target_)) source->stop();
}

void AuSoundSourcePanner::_setTargetProperty(float value) {
    if (auto* source = dynamic_cast<AuSoundSource*>(target_)) source->setPan(value);
}

float AuSoundSourcePanner::_getTargetProperty() {
    auto* source = dynamic_cast<AuSoundSource*>(target_);
    return source != nullptr ? source->pan() : 0.0f;
}

void AuSoundSourcePanner::_stopTarget() {
    if (auto* source = dynamic_cast<AuSoundSource*>(target_)) source->stop();
}

void AuSoundSourcePitchBender::_setTargetProperty(float value) {
    if (auto* source = dynamic_cast<AuSoundSource*>(target_)) source->setPitch(value);
}

float AuSoundSourcePitchBender::_getTargetProperty() {
    auto* source = dynamic_cast<AuSoundSource*>(target_);
    return source != nullptr ? source->pitch() : 0.0f;
}

void AuSoundSourcePitchBender::_stopTarget() {
    if (auto* source = dynamic_cast<AuSoundSource*>(target_)) source->stop();
}

void AuSoundEngineFader::_setTargetProperty(float value) {
    // The engine fader drives the master gain, the same value AudioEngine reports as the effects
    // volume.
    if (auto* engine = dynamic_cast<AuSoundEngine*>(target_)) engine->setMasterGain(value);
}

float AuSoundEngineFader::_getTargetProperty() {
    auto* engine = dynamic_cast<AuSoundEngine*>(target_);
    return engine != nullptr ? engine->masterGain() : 0.0f;
}

// Completing an engine fade stops all the engine's sounds.
void AuSoundEngineFader::_stopTarget() {
    if (auto* engine = dynamic_cast<AuSoundEngine*>(target_)) engine->stopAllSounds();
}

void AuLongAudioSourceFader::_setTargetProperty(float value) {
    // Music fades go through setVolume, so a muted channel stores the faded value without sounding
    // it.
    if (auto* source = dynamic_cast<AuLongAudioSource*>(target_)) source->setVolume(value);
}

float AuLongAudioSourceFader::_getTargetProperty() {
    auto* source = dynamic_cast<AuLongAudioSource*>(target_);
    return source != nullptr ? source->volume() : 0.0f;
}

void AuLongAudioSourceFader::_stopTarget() {
    // A music fade ends with a pause, so the channel's paused_ flag is set for the audio manager
    // to see.
    if (auto* source = dynamic_cast<AuLongAudioSource*>(target_)) source->pause();
}

}  // namespace gxaudio
