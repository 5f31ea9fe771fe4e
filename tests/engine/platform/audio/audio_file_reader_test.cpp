#include "engine/platform/audio/audio_file_reader.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/engine/platform/audio/audio_fixture.h"

namespace {

using kxtools::SoundFileSpec;
using Container = SoundFileSpec::Container;

class AudioFileReaderTest : public kxtest::AudioTest {};

TEST_F(AudioFileReaderTest, ChoosesTheReaderByExtensionAndReportsTheLayout) {
    struct Case {
        const char* name;
        SoundFileSpec layout;
        int frames;
        int format;  // 0: rejected
        uint32_t size;
    };
    const Case cases[] = {
        {"stereo.wav", {Container::Wav, 16, 2, 44100}, 100, AL_FORMAT_STEREO16, 400},
        {"mono8.wav", {Container::Wav, 8, 1, 11025}, 100, AL_FORMAT_MONO8, 100},
        {"upper.WAV", {Container::Wav, 8, 2, 8000}, 50, AL_FORMAT_STEREO8, 100},
        {"noext", {Container::Wav, 16, 1, 44100}, 30, AL_FORMAT_MONO16, 60},
        {"deep.wav", {Container::Wav, 24, 1, 44100}, 30, 0, 0},
        {"big.wav", {Container::WavBigEndian, 16, 1, 44100}, 30, 0, 0},
        // Big-endian AIFF read raw is rejected, the same file decoded is accepted.
        {"aiff-raw", {Container::Aiff, 16, 1, 44100}, 30, 0, 0},
        {"effect.caf", {Container::Caf, 16, 1, 22050}, 100, AL_FORMAT_MONO16, 200},
        {"music.aifc", {Container::Aifc, 16, 2, 32000}, 100, AL_FORMAT_STEREO16, 400},
        {"song.aiff", {Container::Aiff, 24, 2, 44100}, 10, AL_FORMAT_STEREO16, 40},
        // Decoding widens 8-bit samples to 16 bits, whatever the container.
        {"bytes.wav.caf", {Container::Wav, 8, 1, 44100}, 100, AL_FORMAT_MONO16, 200},
    };
    for (const Case& c : cases) {
        const std::string path = writeTone(c.name, c.layout, c.frames);
        uint32_t size = 0;
        int format = 0, frequency = 0;
        void* data = gxaudio::AuReadAudioFileData(path, &size, &format, &frequency);
        if (c.format == 0) {
            EXPECT_EQ(data, nullptr) << c.name;
        } else {
            ASSERT_NE(data, nullptr) << c.name;
            EXPECT_EQ(format, c.format) << c.name;
            EXPECT_EQ(size, c.size) << c.name;
            EXPECT_EQ(frequency, c.layout.sampleRate) << c.name;
        }
        std::free(data);
    }
}

TEST_F(AudioFileReaderTest, RawSamplesArePassedThroughUnchanged) {
    const std::string path = temp.file("ramp.wav");
    ASSERT_TRUE(kxtools::writeSoundFile(path, {Container::Wav, 16, 1, 44100}, {0.0f, 0.5f, -0.5f, 0.25f}));
    uint32_t size = 0;
    int format = 0, frequency = 0;
    auto* data = static_cast<short*>(gxaudio::AuReadLinearPCMAudioData(path, &size, &format, &frequency));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(size, 8u);
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[1], 16384);
    EXPECT_EQ(data[2], -16384);
    EXPECT_EQ(data[3], 8192);
    std::free(data);
}

TEST_F(AudioFileReaderTest, UnusableFilesGiveNull) {
    uint32_t size = 7;
    int format = 0, frequency = 0;
    EXPECT_EQ(gxaudio::AuReadAudioFileData(temp.file("missing.wav"), &size, &format, &frequency), nullptr);
    EXPECT_EQ(gxaudio::AuReadAudioFileData(temp.write("junk.caf", "not a sound"), &size, &format, &frequency),
              nullptr);
    EXPECT_EQ(gxaudio::AuReadAudioFileData(temp.write("junk.wav", "RIFF"), &size, &format, &frequency),
              nullptr);
    // More than two channels, on both paths.
    for (const char* name : {"four.wav", "four.caf"}) {
        const std::string path = writeTone(name, {Container::Wav, 16, 4, 44100}, 10);
        EXPECT_EQ(gxaudio::AuReadAudioFileData(path, &size, &format, &frequency), nullptr) << name;
    }
    // No sample data at all.
    const std::string empty = temp.file("empty.caf");
    ASSERT_TRUE(kxtools::writeSoundFile(empty, {Container::Caf, 16, 1, 44100}, {}));
    EXPECT_EQ(gxaudio::AuReadAudioFileData(empty, &size, &format, &frequency), nullptr);
}

TEST(AudioPathExtension, TakesTheLastComponentsExtension) {
    EXPECT_EQ(gxaudio::auPathExtension("a/b.wav.caf"), "caf");
    EXPECT_EQ(gxaudio::auPathExtension("dir.x/file"), "");
    EXPECT_EQ(gxaudio::auPathExtension("/x/.hidden"), "");
    EXPECT_EQ(gxaudio::auPathExtension("boom.WAV"), "WAV");
}

}  // namespace
