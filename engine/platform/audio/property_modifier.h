// The audio fades: a modifier drives one float property of an audio object from a start to
// an end value along an interpolation curve, one modify(t) per step (the caller keeps the
// clock), and can stop the object when t reaches 1. The subclasses only name the property and
// the way to stop: a sound source's gain, pan or pitch, the effects volume of the sound
// engine, and a music channel's volume.
#pragma once

#include "engine/base/object.h"
#include "engine/platform/audio/float_interpolator.h"

namespace gxaudio {

class AuPropertyModifier : public gx::GxObject {
public:
    // Retains the target.
    AuPropertyModifier(gx::GxObject* target, int interpolationType, float startVal, float endVal);
    ~AuPropertyModifier() override;

    void modify(float t);

    float startValue() const { return startValue_; }
    void setStartValue(float value);
    float endValue() const { return endValue_; }
    void setEndValue(float value);
    int interpolationType() const { return interpolator_->interpolationType(); }
    void setInterpolationType(int type) { interpolator_->setInterpolationType(type); }
    bool stopTargetWhenComplete() const { return stopTargetWhenComplete_; }
    void setStopTargetWhenComplete(bool stop) { stopTargetWhenComplete_ = stop; }
    gx::GxObject* target() const { return target_; }

    virtual void _setTargetProperty(float value);
    virtual float _getTargetProperty();
    virtual void _stopTarget();

protected:
    AuFloatInterpolator* interpolator_;
    float startValue_;
    float endValue_;
    gx::GxObject* target_;
    bool stopTargetWhenComplete_ = false;
};

class AuSoundSourceFader : public AuPropertyModifier {
public:
    using AuPropertyModifier::AuPropertyModifier;
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
};

class AuSoundSourcePanner : public AuPropertyModifier {
public:
    using AuPropertyModifier::AuPropertyModifier;
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
};

class AuSoundSourcePitchBender : public AuPropertyModifier {
public:
    using AuPropertyModifier::AuPropertyModifier;
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
};

class AuSoundEngineFader : public AuPropertyModifier {
public:
    using AuPropertyModifier::AuPropertyModifier;
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
};

class AuLongAudioSourceFader : public AuPropertyModifier {
public:
    using AuPropertyModifier::AuPropertyModifier;
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
};

}  // namespace gxaudio
