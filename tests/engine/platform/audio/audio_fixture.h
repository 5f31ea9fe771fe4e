// Shared set-up for audio tests: the loopback output device (nothing reaches a sound card),
// a temp dir for sound files written on the spot, and measurement of what the device mixes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/notification_center.h"
#include "engine/platform/audio/device_opener.h"
#include "tests/support/temp_dir.h"
#include "tools/sound_file_writer.h"

namespace kxtest {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { gxaudio::auSetDeviceOpener(gxaudio::auLoopbackDeviceOpener()); }

    void TearDown() override {
        gx::GxPoolManager::purgePoolManager();
        gx::GxNotificationCenter::purgeNotificationCenter();
    }

    // Writes a sine tone and returns its path.
    std::string writeTone(const std::string& name, kxtools::SoundFileSpec format = {}, int frames = 4410,
                          float amplitude = 0.5f) const {
        const std::string path = temp.file(name);
        const bool ok = kxtools::writeSoundFile(
            path, format, kxtools::sineWave(frames, format.channels, format.sampleRate, 440.0f, amplitude));
        EXPECT_TRUE(ok) << name;
        return path;
    }

    // Root mean square of `frames` stereo frames rendered by the device.
    static float renderRms(ALCdevice* device, int frames = 2048) {
        std::vector<float> out;
        gxaudio::auRenderLoopback(device, frames, &out);
        double sum = 0.0;
        for (float v : out) sum += static_cast<double>(v) * v;
        return static_cast<float>(std::sqrt(sum / static_cast<double>(out.size())));
    }

    TempDir temp;
};

}  // namespace kxtest
