/*
 * Encodes a synthetic test clip: each frame is filled with one colour from the caller's function,
 * converted from RGBA to YUV 4:2:0 by swscale and encoded as MPEG-4, then, when asked, a 440 Hz
 * AAC sine tone is encoded after the video, and both are muxed into a 3gp file. Output owns the
 * libav contexts, streams and packet, so an early return releases them. Its write sends one frame,
 * or nullptr to flush, and passes every finished packet to the muxer. The muxer, encoders and
 * streams must exist before the file is opened and the header written, and the trailer comes last.
 */
#include "tests/game/services/clip_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <vector>

namespace kxtest {

namespace {

struct Output {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVPacket* packet = av_packet_alloc();

    ~Output() {
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format != nullptr) {
            // pb is set only once avio_open succeeds, so a failure before that leaves nothing to
            // close.
            if (format->pb != nullptr) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // A null frame starts draining. The loop then takes packets until receive returns a negative
    // value, which is either "send more" or end of stream.
    bool write(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
        if (avcodec_send_frame(codec, frame) < 0) return false;
        while (avcodec_receive_packet(codec, packet) >= 0) {
            // Encoder timestamps count in the codec time base. The muxer may change the stream
            // time base while writing the header, so each packet is rescaled.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
        return true;
    }
};

bool fail(const char* why) {
    std::fprintf(stderr, "writeClip: %s\n", why);
    return false;
}

}  // namespace

bool writeClip(const std::string& path, int width, int height, int frames, int fps, const FrameColour& colour,
               bool withSound) {
    Output out;
    if (avformat_alloc_output_context2(&out.format, nullptr, "3gp", path.c_str()) < 0)
        return fail("no 3gp muxer");

    const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (videoCodec == nullptr) return fail("no MPEG-4 encoder");
    out.video = avcodec_alloc_context3(videoCodec);
    out.video->width = width;
    out.video->height = height;
    // With a 1/fps time base, frame i gets pts i. At 25 fps, frame 50 plays at 2 s.
    out.video->time_base = AVRational{1, fps};
    out.video->framerate = AVRational{fps, 1};
    out.video->pix_fmt = AV_PIX_FMT_YUV420P;
    // A GOP of 1 makes every frame a key frame, so each picture is coded on its own.
    out.video->gop_size = 1;
    out.video->bit_rate = 400000;
    // Containers that need global headers want the codec's extradata, so the flag must be set
    // before the encoder is opened.
    if (out.format->oformat->flags & AVFMT_GLOBALHEADER) out.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(out.video, videoCodec, nullptr) < 0) return fail("cannot open the MPEG-4 encoder");
    out.videoStream = avformat_new_stream(out.format, nullptr);
    avcodec_parameters_from_context(out.videoStream->codecpar, out.video);
    out.videoStream->time_base = out.video->time_base;

    if (withSound) {
        const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (audioCodec == nullptr) return fail("no AAC encoder");
        out.audio = avcodec_alloc_context3(audioCodec);
        out.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        out.audio->sample_rate = 44100;
        out.audio->bit_rate = 64000;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        av_channel_layout_copy(&out.audio->ch_layout, &mono);
        out.audio->time_base = AVRational{1, 44100};
        if (out.format->oformat->flags & AVFMT_GLOBALHEADER) out.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(out.audio, audioCodec, nullptr) < 0) return fail("cannot open the AAC encoder");
        out.audioStream = avformat_new_stream(out.format, nullptr);
        avcodec_parameters_from_context(out.audioStream->codecpar, out.audio);
        out.audioStream->time_base = out.audio->time_base;
    }

    if (avio_open(&out.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot create the file");
    if (avformat_write_header(out.format, nullptr) < 0) return fail("cannot write the header");

    AVFrame* picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = width;
    picture->height = height;
    av_frame_get_buffer(picture, 0);
    SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    bool ok = true;
    for (int i = 0; i < frames && ok; ++i) {
        std::array<uint8_t, 3> c = colour(i);
        for (size_t p = 0; p < rgba.size(); p += 4) {
            rgba[p] = c[0];
            rgba[p + 1] = c[1];
            rgba[p + 2] = c[2];
            rgba[p + 3] = 255;
        }
        // The encoder may still hold the previous buffer. Making the frame writable gives a fresh
        // buffer in that case, so refilling cannot alter a queued picture.
        av_frame_make_writable(picture);
        const uint8_t* src[1] = {rgba.data()};
        int srcStride[1] = {width * 4};
        sws_scale(sws, src, srcStride, 0, height, picture->data, picture->linesize);
        picture->pts = i;
        ok = out.write(out.video, out.videoStream, picture);
    }
    ok = ok && out.write(out.video, out.videoStream, nullptr);
    sws_freeContext(sws);
    av_frame_free(&picture);

    if (ok && withSound) {
        AVFrame* sound = av_frame_alloc();
        sound->format = AV_SAMPLE_FMT_FLTP;
        // The AAC encoder takes frames of exactly its own frame_size samples.
        sound->nb_samples = out.audio->frame_size;
        av_channel_layout_copy(&sound->ch_layout, &out.audio->ch_layout);
        sound->sample_rate = 44100;
        av_frame_get_buffer(sound, 0);
        // The tone lasts as long as the video: 20 frames at 10 fps give 88200 samples, or 2 s. The
        // loop steps a whole frame at a time, so the last frame can run past total.
        const int64_t total = 44100LL * frames / fps;
        for (int64_t t = 0; t < total && ok; t += sound->nb_samples) {
            av_frame_make_writable(sound);
            auto* samples = reinterpret_cast<float*>(sound->data[0]);
            for (int s = 0; s < sound->nb_samples; ++s) {
                // The phase comes from the absolute sample index t + s, so the sine stays
                // continuous across frames. Mono planar audio has only data[0].
                samples[s] = 0.5f * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(t + s) / 44100.0);
            }
            // The audio time base is 1/44100, so pts is simply the index of the first sample.
            sound->pts = t;
            ok = out.write(out.audio, out.audioStream, sound);
        }
        ok = ok && out.write(out.audio, out.audioStream, nullptr);
        av_frame_free(&sound);
    }
    ok = ok && av_write_trailer(out.format) == 0;
    // On success this returns true; otherwise it prints the reason and returns false.
    return ok || fail("encoding failed");
}

std::array<uint8_t, 3> rainbow(int frame) {
    static const std::array<uint8_t, 3> colours[] = {
        {250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {250, 250, 10}};
    // The four colours repeat: frame 5 gives index 1, green.
    return colours[frame % 4];
}

}  // namespace kxtest
