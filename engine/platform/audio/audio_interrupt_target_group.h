// A list of audio objects that are muted and enabled together: each switch reaches every
// target, and a target joining the group takes on the group's current switches at once.
#pragma once

#include "engine/base/array.h"
#include "engine/base/object.h"
#include "engine/platform/audio/interrupt_target.h"

namespace gxaudio {

class AuAudioInterruptTargetGroup : public gx::GxObject, public AuAudioInterruptTarget {
public:
    AuAudioInterruptTargetGroup();
    ~AuAudioInterruptTargetGroup() override;

    // Retains the target; objects without the two switches are ignored.
    void addAudioInterruptTarget(gx::GxObject* target);
    void removeAudioInterruptTarget(gx::GxObject* target);

    bool mute() const { return mute_; }
    void setMute(bool mute) override;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) override;

private:
    bool mute_ = false;
    bool enabled_ = true;
    gx::GxArray* children_;
};

}  // namespace gxaudio
