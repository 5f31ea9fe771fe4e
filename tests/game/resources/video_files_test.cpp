// Every story clip the game plays opens with libavformat, carries a picture and a sound
// stream, and its first picture decodes to a drawn (not blank) frame.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <string>

#include "tests/game/resources/bundle_dir.h"

namespace {

// Owns the FFmpeg objects for one clip and frees them when it leaves scope, including when an
// ASSERT returns early from the test.
struct Demuxer {
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    ~Demuxer() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }
};

TEST(VideoFiles, EveryClipOpensAndDecodesItsFirstPicture) {
    av_log_set_level(AV_LOG_ERROR);
    for (const char* name : {"intro1", "intro4", "intro5", "boss1", "boss2", "boss3", "boss4", "boss5"}) {
        SCOPED_TRACE(name);
        const std::string path = kxtest::bundleDir() + name + ".3gp";
        Demuxer d;
        ASSERT_EQ(avformat_open_input(&d.format, path.c_str(), nullptr, nullptr), 0) << path;
        ASSERT_GE(avformat_find_stream_info(d.format, nullptr), 0);
        EXPECT_NE(std::string(d.format->iformat->name).find("3gp"), std::string::npos)
            << d.format->iformat->name;
        // The duration is counted in AV_TIME_BASE units (microseconds), so 7,500,000 becomes 7.5
        // seconds and falls inside the 2 to 15 second range.
        const double seconds = static_cast<double>(d.format->duration) / AV_TIME_BASE;
        EXPECT_GE(seconds, 2.0);
        EXPECT_LE(seconds, 15.0);

        const int audio = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        EXPECT_GE(audio, 0) << "no sound track";
        const AVCodec* codec = nullptr;
        const int video = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        ASSERT_GE(video, 0);
        ASSERT_NE(codec, nullptr);
        d.decoder = avcodec_alloc_context3(codec);
        ASSERT_GE(avcodec_parameters_to_context(d.decoder, d.format->streams[video]->codecpar), 0);
        ASSERT_EQ(avcodec_open2(d.decoder, codec, nullptr), 0);

        bool decoded = false;
        // A decoder can take several packets before it returns its first picture, so packets are
        // read until one frame comes out. Each packet is unreferenced before the next read reuses
        // it.
        while (!decoded && av_read_frame(d.format, d.packet) >= 0) {
            if (d.packet->stream_index == video && avcodec_send_packet(d.decoder, d.packet) >= 0)
                decoded = avcodec_receive_frame(d.decoder, d.frame) == 0;
            av_packet_unref(d.packet);
        }
        // At end of file, sending a null packet drains the decoder, so a frame it still holds is
        // returned.
        if (!decoded && avcodec_send_packet(d.decoder, nullptr) >= 0)
            decoded = avcodec_receive_frame(d.decoder, d.frame) == 0;
        ASSERT_TRUE(decoded);
        EXPECT_GE(d.frame->width, 320);
        EXPECT_GE(d.frame->height, 200);

        // A drawn scene: the brightness plane spans a wide range, it is not one flat colour.
        int lo = 255;
        int hi = 0;
        for (int y = 0; y < d.frame->height; ++y)
            for (int x = 0; x < d.frame->width; ++x) {
                // Only plane 0 is read, one byte per sample. Rows are linesize[0] bytes apart,
                // which can be more than the width.
                const int v = d.frame->data[0][y * d.frame->linesize[0] + x];
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        // A flat frame, for example every sample at 16, gives hi - lo = 0 and fails.
        EXPECT_GT(hi - lo, 80);
    }
}

}  // namespace
