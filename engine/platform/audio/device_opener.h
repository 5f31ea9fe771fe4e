// Where the audio engine gets its OpenAL output device: the system's default device, OpenAL
// Soft's loopback device (rendered on demand, so tests can measure what would be heard), or an
// opener that always fails (for the paths where audio is not functioning). The opener is
// process-wide and must be chosen before the audio manager is first created.
#pragma once

#include <AL/alc.h>

#include <functional>
#include <vector>

namespace gxaudio {

struct AuOutputDevice {
    ALCdevice* device = nullptr;
    // Attributes every context on the device needs (a loopback device needs its render format);
    // zero-terminated, or empty for none.
    std::vector<ALCint> contextAttributes;
};

// Given the mixer rate in Hz, opens a device; a null device means none could be opened.
using AuDeviceOpener = std::function<AuOutputDevice(int mixerRate)>;

AuDeviceOpener auDefaultDeviceOpener();
// Float stereo at the mixer rate; render with auRenderLoopback.
AuDeviceOpener auLoopbackDeviceOpener();
AuDeviceOpener auFailingDeviceOpener();

void auSetDeviceOpener(AuDeviceOpener opener);
// The opener in force: the default device unless another was set.
const AuDeviceOpener& auDeviceOpener();

// Mixes `frames` stereo float frames of a loopback device into `out` (resized to 2 * frames).
void auRenderLoopback(ALCdevice* device, int frames, std::vector<float>* out);

}  // namespace gxaudio
