/*
 * Builds the three openers as lambdas and keeps the chosen one in a function-local static, which
 * is set to the default opener on first use.
 */
#include "engine/platform/audio/device_opener.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

namespace gxaudio {

namespace {

AuDeviceOpener& currentOpener() {
    static AuDeviceOpener opener = auDefaultDeviceOpener();
    return opener;
}

}  // namespace

AuDeviceOpener auDefaultDeviceOpener() {
    return [](int) {
        AuOutputDevice out;
        out.device = alcOpenDevice(nullptr);
        return out;
    };
}

AuDeviceOpener auLoopbackDeviceOpener() {
    return [](int mixerRate) {
        AuOutputDevice out;
        // Without the loopback extension the returned device stays null, meaning none could be
        // opened.
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return out;
        out.device = alcLoopbackOpenDeviceSOFT(nullptr);
        out.contextAttributes = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 mixerRate,
                                 0};
        return out;
    };
}

AuDeviceOpener auFailingDeviceOpener() {
    return [](int) { return AuOutputDevice{}; };
}

void auSetDeviceOpener(AuDeviceOpener opener) {
    // An empty function restores the default opener, so the stored opener is always callable.
    currentOpener() = opener ? std::move(opener) : auDefaultDeviceOpener();
}

const AuDeviceOpener& auDeviceOpener() {
    return currentOpener();
}

void auRenderLoopback(ALCdevice* device, int frames, std::vector<float>* out) {
    // The buffer is zero-filled first, two floats per stereo frame (512 frames give 1024 floats),
    // so a null device or a zero count leaves silence.
    out->assign(static_cast<size_t>(frames) * 2, 0.0f);
    if (device != nullptr && frames > 0) alcRenderSamplesSOFT(device, out->data(), frames);
}

}  // namespace gxaudio
