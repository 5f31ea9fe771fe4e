/*
 * Exercises VideoDecoder against clips that a test helper writes into a temporary directory. A
 * clip is opened, its size, frame duration and sound are read, and frames are pulled one by one
 * until nextFrame returns false. The sound is collected afterwards with takeSound. Missing or
 * broken files must fail open and leave a reason in the error string.
 */
#include "game/services/video_decoder.h"

#include <gtest/gtest.h>

#include "tests/game/services/clip_writer.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(VideoDecoderTest, DecodesEveryFrameInOrderWithItsSound) {
    kxtest::TempDir temp;
    std::string path = temp.file("clip.3gp");
    ASSERT_TRUE(kxtest::writeClip(path, 64, 48, 12, 12, kxtest::rainbow, true));

    VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(path, &error)) << error;
    EXPECT_EQ(decoder.width(), 64);
    EXPECT_EQ(decoder.height(), 48);
    EXPECT_NEAR(decoder.frameDuration(), 1.0 / 12, 1e-6);
    EXPECT_TRUE(decoder.hasSound());
    VideoDecoder::Frame frame;
    int count = 0;
    double last = -1;
    while (decoder.nextFrame(&frame)) {
        ASSERT_EQ(frame.rgba.size(), 64u * 48 * 4);
        EXPECT_GT(frame.time, last);
        last = frame.time;
        std::array<uint8_t, 3> want = kxtest::rainbow(count);
        // This is the pixel at row 24, column 32 of a 64-wide RGBA frame, at byte offset (24 * 64
        // + 32) * 4 = 6272. Each channel may stray from the helper's colour by up to 12.
        const uint8_t* centre = &frame.rgba[(24 * 64 + 32) * 4];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(centre[c], want[c], 12) << "frame " << count << " channel " << c;
        ++count;
    }
    EXPECT_EQ(count, 12);
    // Twelve frames a twelfth of a second apart end at 11/12 s only if the first frame is stamped
    // at zero.
    EXPECT_NEAR(last, 11.0 / 12, 1e-6);
    // About a second of stereo sound.
    std::vector<int16_t> sound = decoder.takeSound();
    // Samples interleave two channels at 44100 per second, so 88200 samples make one second.
    EXPECT_NEAR(static_cast<double>(sound.size()) / 2 / 44100, 1.0, 0.1);
    EXPECT_FALSE(decoder.nextFrame(&frame));
}

TEST(VideoDecoderTest, BrokenFilesAreRefusedWithAReason) {
    kxtest::TempDir temp;
    std::string path = temp.file("clip.3gp");
    ASSERT_TRUE(kxtest::writeClip(path, 32, 32, 4, 10, kxtest::rainbow, false));
    std::string bytes = kxtest::readFile(path);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {temp.file("missing.3gp"), "missing"},
        {temp.write("text.3gp", "not a video at all"), "text"},
        {temp.write("empty.3gp", ""), "empty"},
        {temp.write("cut.3gp", bytes.substr(0, 40)), "truncated header"},
    };
    for (const auto& [file, what] : cases) {
        VideoDecoder decoder;
        std::string error;
        EXPECT_FALSE(decoder.open(file, &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    // A clip without sound plays silent.
    VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(path, &error)) << error;
    EXPECT_FALSE(decoder.hasSound());
}

}  // namespace
