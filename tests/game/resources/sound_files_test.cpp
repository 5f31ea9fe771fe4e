// Every effect and music file the game asks for decodes with libsndfile and holds a sound, and
// the engine's own reader hands it to OpenAL as 16-bit PCM.
#include <AL/al.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/audio/audio_file_reader.h"
#include "tests/game/resources/bundle_dir.h"

namespace {

// Each of the 61 effects is loaded as name + ".caf" from the bundle, and the first test checks the
// count.
const char* const kEffects[] = {
    "pl_angel",
    "pl_damage",
    "pl_jump1",
    "pl_jump2",
    "pl_jump3",
    "reset",
    "star",
    "pause",
    "btn_click1",
    "checkpoint",
    "box_boom",
    "get_achievement",
    "get_medal",
    "un_pause",
    "need_reset",
    "new_level",
    "pl_drown",
    "pl_fall",
    "water_splash",
    "box_grrr",
    "box_helmet",
    "box_drown",
    "box_fall",
    "ninja_kill",
    "ninja_punch",
    "circiular_wood_action",
    "circular_saw_loop",
    "door_end",
    "door_slide",
    "flashlight_blink",
    "stick_slide",
    "pl_laser",
    "chain",
    "chain_broke",
    "boom",
    "conveer",
    "laser",
    "lift_loop",
    "press",
    "red_button_light",
    "alien_ray",
    "gravity",
    "laser_off",
    "laser_on",
    "speed_up",
    "teleport_in",
    "teleport_out",
    "boom_angry",
    "key_taken",
    "bullet_fire_1",
    "bullet_fire_2",
    "bullet_fire_3",
    "boom_boom",
    "door_open",
    "boss_damage",
    "boss_grrr",
    "boss_jump",
    "boss_jump_boom",
    "boss_tired",
    "boss5_crash",
    "boss5_triangle",
};
// Each music loop is loaded as name + ".aifc" from the bundle.
const char* const kMusic[] = {"menu", "game1", "game2", "game3", "game4", "game5", "boss", "boss3"};

struct Decoded {
    SF_INFO info{};
    std::vector<float> samples;  // interleaved
};

// libsndfile fills info on open, then every frame is read as float into interleaved samples.
// Returns true only if the file opened and the full frame count came back.
bool decode(const std::string& path, Decoded& out) {
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &out.info);
    if (!file) return false;
    // frames times channels: one second of 22050 Hz stereo is 44100 floats.
    out.samples.resize(static_cast<size_t>(out.info.frames) * static_cast<size_t>(out.info.channels));
    const sf_count_t got = sf_readf_float(file, out.samples.data(), out.info.frames);
    sf_close(file);
    return got == out.info.frames;
}

// Root mean square over every sample of every channel. An empty buffer gives 0 instead of dividing
// by zero.
double rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// Largest absolute sample, or 0 for an empty buffer.
float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

TEST(SoundFiles, EveryEffectIsAShortAudibleMonoCaf) {
    EXPECT_EQ(sizeof kEffects / sizeof kEffects[0], 61u);
    for (const char* name : kEffects) {
        SCOPED_TRACE(name);
        Decoded d;
        // sf_strerror(nullptr) reports why the last open failed.
        ASSERT_TRUE(decode(kxtest::bundleDir() + name + ".caf", d)) << sf_strerror(nullptr);
        // The type mask keeps only the container bits and drops the sample encoding.
        EXPECT_EQ(d.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_CAF);
        EXPECT_EQ(d.info.channels, 1);
        EXPECT_GE(d.info.samplerate, 22050);
        const double seconds = static_cast<double>(d.info.frames) / d.info.samplerate;
        EXPECT_GE(seconds, 0.03);
        EXPECT_LE(seconds, 3.0);
        // The peak must exceed 0.3 without passing full scale, and the RMS must exceed 0.02, so no
        // effect is near-silent.
        EXPECT_GT(peak(d.samples), 0.3f);
        EXPECT_LE(peak(d.samples), 1.0f);
        EXPECT_GT(rms(d.samples), 0.02);
    }
}

TEST(SoundFiles, EveryMusicLoopIsLongStereoAifcWithoutASeam) {
    for (const char* name : kMusic) {
        SCOPED_TRACE(name);
        Decoded d;
        ASSERT_TRUE(decode(kxtest::bundleDir() + name + ".aifc", d)) << sf_strerror(nullptr);
        EXPECT_EQ(d.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_AIFF);
        EXPECT_EQ(d.info.channels, 2);
        const double seconds = static_cast<double>(d.info.frames) / d.info.samplerate;
        EXPECT_GE(seconds, 15.0);
        EXPECT_LE(seconds, 60.0);
        EXPECT_GT(rms(d.samples), 0.05);

        // Music keeps playing: no second of the loop is silent.
        const size_t second = static_cast<size_t>(d.info.samplerate) * 2;
        for (size_t start = 0; start + second <= d.samples.size(); start += second) {
            std::vector<float> slice(d.samples.begin() + static_cast<long>(start),
                                     d.samples.begin() + static_cast<long>(start + second));
            EXPECT_GT(rms(slice), 0.01) << "silent at " << start / second << " s";
        }

        // The jump from the last frame back to the first is no larger than all but the
        // largest thousandth of the steps between neighbouring frames inside the loop, so the
        // repeat does not click.
        std::vector<float> steps;
        // A stride of 2 compares each sample with the same channel of the previous frame.
        for (size_t i = 2; i < d.samples.size(); ++i)
            steps.push_back(std::fabs(d.samples[i] - d.samples[i - 2]));
        // nth_element moves the step at index size*999/1000 to its sorted place, leaving only the
        // largest thousandth above it. With 1,000,000 steps that index is 999000.
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000),
                         steps.end());
        const float usualStep = steps[steps.size() * 999 / 1000];
        // samples[c] is channel c of the first frame, and size-2+c is the same channel of the last
        // frame.
        for (size_t c = 0; c < 2; ++c)
            EXPECT_LE(std::fabs(d.samples[c] - d.samples[d.samples.size() - 2 + c]), usualStep)
                << "channel " << c;
    }
}

TEST(SoundFiles, TheEngineReadsEveryFileAsSixteenBitPcm) {
    struct Case {
        std::string file;
        int format;
    };
    std::vector<Case> cases;
    for (const char* name : kEffects) cases.push_back({std::string(name) + ".caf", AL_FORMAT_MONO16});
    for (const char* name : kMusic) cases.push_back({std::string(name) + ".aifc", AL_FORMAT_STEREO16});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        uint32_t size = 0;
        int format = 0;
        int frequency = 0;
        // Returns a buffer released with std::free, plus its byte size, OpenAL format and rate.
        // Every file must come out at 22050 Hz.
        void* data = gxaudio::AuReadAudioFileData(kxtest::bundleDir() + c.file, &size, &format, &frequency);
        ASSERT_NE(data, nullptr);
        std::free(data);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(frequency, 22050);
        EXPECT_GT(size, 1000u);
    }
}

}  // namespace
