// What the interrupt groups switch: anything with a mute and an enable switch (the sound
// engine, a sound source, a music channel, another group).
#pragma once

namespace gxaudio {

class AuAudioInterruptTarget {
public:
    virtual ~AuAudioInterruptTarget() = default;
    virtual void setMute(bool mute) = 0;
    virtual void setEnabled(bool enabled) = 0;
};

}  // namespace gxaudio
