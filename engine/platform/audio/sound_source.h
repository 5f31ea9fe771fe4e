// One effects source handed out as an object: its entry in the engine's source groups stays
// locked, so no play takes the source, for as long as the object lives. The engine must
// outlive it (it is not retained).
#pragma once

#include <AL/al.h>

#include "engine/base/object.h"
#include "engine/platform/audio/interrupt_target.h"

namespace gxaudio {

class AuSoundEngine;

class AuSoundSource : public gx::GxObject, public AuAudioInterruptTarget {
public:
    AuSoundSource(ALuint sourceId, int sourceIndex, AuSoundEngine* engine);
    ~AuSoundSource() override;

    float pitch();
    void setPitch(float pitch);
    // The saved gain while muted.
    float gain();
    void setGain(float gain);
    // The x of the source's position; setting it places the source at (pan, 0, 0).
    float pan();
    void setPan(float pan);
    bool looping();
    void setLooping(bool looping);
    bool isPlaying();

    bool play();
    bool stop();
    bool pause();
    bool rewind();

    int soundId() const { return soundId_; }
    void setSoundId(int soundId);
    float durationInSeconds();

    bool mute() const { return mute_; }
    void setMute(bool mute) override;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) override;
    int lastError() const { return lastError_; }

    ALuint sourceId() const { return sourceId_; }
    unsigned sourceIndex() const { return sourceIndex_; }
    void _setAttachedSoundId(int soundId) { soundId_ = soundId; }

private:
    bool finish();

    int lastError_ = AL_NO_ERROR;
    ALuint sourceId_;
    unsigned sourceIndex_;
    AuSoundEngine* engine_;
    int soundId_ = -1;
    float preMuteGain_ = 1.0f;
    bool enabled_ = true;
    bool mute_ = false;
};

}  // namespace gxaudio
