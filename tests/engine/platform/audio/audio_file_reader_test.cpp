/*
 * Tests the sound-file readers. AuReadAudioFileData picks a reader by the file's extension and
 * returns a sample block with its size, OpenAL format and sample rate, or null when it refuses the
 * file. AuReadLinearPCMAudioData passes raw samples through unchanged. The fixture writes sound
 * files on the spot in the chosen container and layout, and files fed through FIFOs give data
 * whose length cannot be measured. Callers own each block and release it with std::free.
 */
#include "engine/platform/audio/audio_file_reader.h"

#include <AL/al.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <thread>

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
    // Size is frames × channels × bytes per sample after reading: stereo.wav gives 100×2×2 = 400.
    // song.aiff's 24-bit samples come out as 16-bit, so 10×2×2 = 40. An upper-case .WAV still
    // reads. A name with no extension is read raw, which accepts the WAV but refuses the AIFF.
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
        // Each row writes its own file, so a failure points at one row.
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
        // std::free accepts null, so rejected rows need no separate branch.
        std::free(data);
    }
}

TEST_F(AudioFileReaderTest, RawSamplesArePassedThroughUnchanged) {
    const std::string path = temp.file("ramp.wav");
    ASSERT_TRUE(kxtools::writeSoundFile(path, {Container::Wav, 16, 1, 44100}, {0.0f, 0.5f, -0.5f, 0.25f}));
    uint32_t size = 0;
    int format = 0, frequency = 0;
    // Four 16-bit samples make 8 bytes. 0.5 becomes 16384, that is 0.5 × 32768, and 0.25 becomes
    // 8192.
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
    // Neither a CAF holding text nor a WAV cut off after its RIFF tag gives a block.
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
    // A file with no samples is refused rather than returned as an empty block.
    ASSERT_TRUE(kxtools::writeSoundFile(empty, {Container::Caf, 16, 1, 44100}, {}));
    EXPECT_EQ(gxaudio::AuReadAudioFileData(empty, &size, &format, &frequency), nullptr);
}

// A 16-bit mono WAV header whose data chunk announces `dataBytes`.
std::string wavHeader(uint32_t dataBytes) {
    // Builds a 44-byte header. The RIFF size is dataBytes + 36 because it counts everything after
    // its own first 8 bytes: 36 bytes of header plus the data.
    std::string h = "RIFF";
    // Appends v as four little-endian bytes, lowest first, as WAV requires.
    auto le32 = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i) h += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    le32(dataBytes + 36);
    h += "WAVEfmt ";
    le32(16);
    h += std::string("\x01\x00\x01\x00", 4);  // PCM, one channel
    le32(44100);
    // The byte rate is 44100 frames × 2 bytes = 88200.
    le32(88200);
    h += std::string("\x02\x00\x10\x00", 4);  // 2 bytes a frame, 16 bits
    h += "data";
    le32(dataBytes);
    return h;
}

// Read through a pipe, a file cannot be measured, so the header's frame count is all the reader
// is told: the block must hold what is decoded, not what was announced, and an endless stream
// must stop at the cap.
TEST_F(AudioFileReaderTest, BuffersHoldWhatIsDecodedNotWhatTheHeaderAnnounces) {
    // The reader may close the FIFO before the writer finishes, as in the capped case. Ignoring
    // SIGPIPE makes that write fail instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    struct Case {
        const char* name;
        uint32_t announced;
        size_t sent;    // sample bytes actually behind the header
        uint32_t size;  // 0: refused
    };
    // Here 65 << 20 is 68,157,440 bytes of samples; only the first two rows' few bytes are kept.
    const Case cases[] = {
        {"billion.wav", 2000000000u, 2, 2},          // 46 bytes announcing a billion frames
        {"unknown.wav", 0xffffffffu, 6, 6},          // unknown length
        {"endless.caf", 0xffffffffu, 65u << 20, 0},  // more than a sound may hold
    };
    for (const Case& c : cases) {
        const std::string path = temp.file(c.name);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        std::thread writer([&] {
            std::ofstream out(path, std::ios::binary);
            out << wavHeader(c.announced);
            std::string block(1 << 16, '\x01');
            // The loop stops early once the stream fails, such as after the reader closes its end.
            for (size_t left = c.sent; left > 0 && out;) {
                const size_t n = std::min(left, block.size());
                out.write(block.data(), static_cast<std::streamsize>(n));
                left -= n;
            }
        });
        uint32_t size = 0;
        int format = 0, frequency = 0;
        void* data = gxaudio::AuReadAudioFileData(path, &size, &format, &frequency);
        // The join comes after the read because the writer's open of the FIFO blocks until the
        // reader opens it too.
        writer.join();
        if (c.size == 0) {
            EXPECT_EQ(data, nullptr) << c.name;
        } else {
            ASSERT_NE(data, nullptr) << c.name;
            EXPECT_EQ(size, c.size) << c.name;
            EXPECT_EQ(format, AL_FORMAT_MONO16) << c.name;
        }
        std::free(data);
    }
}

// Only the last path component counts. A dot in a directory name gives nothing, a leading dot
// marks a hidden name rather than an extension, and case is kept.
TEST(AudioPathExtension, TakesTheLastComponentsExtension) {
    EXPECT_EQ(gxaudio::auPathExtension("a/b.wav.caf"), "caf");
    EXPECT_EQ(gxaudio::auPathExtension("dir.x/file"), "");
    EXPECT_EQ(gxaudio::auPathExtension("/x/.hidden"), "");
    EXPECT_EQ(gxaudio::auPathExtension("boom.WAV"), "WAV");
}

}  // namespace
