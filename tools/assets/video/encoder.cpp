/*
 * Implements ClipEncoder with libavformat and libavcodec. open builds an Impl that holds the 3GP
 * output context, an MPEG-4 Part 2 video encoder, an AAC encoder, reusable frames and packet, and
 * a BGRA-to-YUV420P converter, and then writes the header. Calls must come in the order open,
 * addSound, addFrame once per picture, then finish; addFrame and finish refuse to run unless
 * headerWritten is set. Each addFrame converts and encodes one picture, then encodes the sound
 * track up to one video frame ahead of it. finish encodes the rest of the sound, drains both
 * encoders and writes the trailer, and every error prints one line to stderr and returns false.
 */
#include "tools/assets/video/encoder.h"

#include <algorithm>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace kxvideo {

// Owns every libav object of one output file; open fills it step by step, so a failed open can
// leave some pointers null.
struct ClipEncoder::Impl {
    ClipFormat format;
    std::string path;
    AVFormatContext* output = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    // The whole mono track as given to addSound; trackUsed is the index of the first sample not
    // yet sent to the AAC encoder, and it moves in steps of one AAC frame.
    std::vector<float> track;
    size_t trackUsed = 0;
    // Count of pictures sent, which also serves as the next video pts in the 1/fps time base.
    int64_t framesWritten = 0;
    // Set only after avformat_write_header succeeds and cleared again by finish, so frames cannot
    // be added to an unopened or finished file.
    bool headerWritten = false;

    // Also runs after a failed open, when some members are still null; pb is closed before
    // avformat_free_context because freeing the context does not close the file.
    ~Impl() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&picture);
        av_frame_free(&sound);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (output) {
            if (output->pb) avio_closep(&output->pb);
            avformat_free_context(output);
        }
    }

    // Always returns false so callers can write `return m.fail(...)`; the libav error text is
    // added only for negative codes.
    bool fail(const char* what, int code = 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = "";
        if (code < 0) av_strerror(code, text, sizeof text);
        std::fprintf(stderr, "make_videos: %s: %s %s\n", path.c_str(), what, text);
        return false;
    }

    // Sends one frame (or null to flush) and writes every packet the encoder gives back.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
        // A null frame puts the encoder into draining mode, after which receive ends with
        // AVERROR_EOF instead of EAGAIN.
        int code = avcodec_send_frame(codec, frame);
        if (code < 0) return fail("cannot encode", code);
        for (;;) {
            code = avcodec_receive_packet(codec, packet);
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
            if (code < 0) return fail("cannot encode", code);
            // Packets carry the codec's time base, but the muxer may choose another stream time
            // base during avformat_write_header, so each timestamp is converted before writing.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            code = av_interleaved_write_frame(output, packet);
            if (code < 0) return fail("cannot write", code);
        }
    }

    // Encodes whole AAC frames of the track up to `untilSample`; with `all`, the rest too,
    // padding the last frame with silence.
    bool encodeSound(int64_t untilSample, bool all) {
        // The AAC encoder sets frame_size when it is opened, and every frame sent to it must hold
        // exactly that many samples.
        const int size = audio->frame_size;
        // Example at 22050 Hz and 20 fps: after the first picture untilSample is 2205, so frames
        // start at samples 0, 1024 and 2048, and the loop stops at 3072. The last frame may
        // therefore run up to one frame past the target.
        while (trackUsed < track.size() && (all || static_cast<int64_t>(trackUsed) < untilSample)) {
            if (av_frame_make_writable(sound) < 0) return fail("cannot reuse the sound frame");
            float* out = reinterpret_cast<float*>(sound->data[0]);
            for (int i = 0; i < size; ++i) {
                const size_t at = trackUsed + static_cast<size_t>(i);
                out[i] = at < track.size() ? track[at] : 0.0f;
            }
            // The audio pts is the index of the frame's first sample, which is already in the
            // 1/sampleRate time base.
            sound->pts = static_cast<int64_t>(trackUsed);
            trackUsed += static_cast<size_t>(size);
            if (!encode(audio, audioStream, sound)) return false;
        }
        return true;
    }
};

ClipEncoder::~ClipEncoder() {
    delete impl_;
}

// Any earlier Impl is deleted first, so open always starts from a clean state; on failure the
// partial Impl stays until the next open or the destructor.
bool ClipEncoder::open(const std::string& path, const ClipFormat& format) {
    delete impl_;
    impl_ = new Impl;
    Impl& m = *impl_;
    m.format = format;
    m.path = path;

    int code = avformat_alloc_output_context2(&m.output, nullptr, "3gp", path.c_str());
    if (code < 0 || !m.output) return m.fail("no 3GP muxer", code);
    // No creation time or library version in the file: the same clip gives the same bytes.
    m.output->flags |= AVFMT_FLAG_BITEXACT;

    // Both encoders are looked up before any allocation, so a libavcodec built without them fails
    // early with one clear message.
    const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!videoCodec || !audioCodec) return m.fail("no MPEG-4 video or AAC encoder in libavcodec");

    m.videoStream = avformat_new_stream(m.output, nullptr);
    m.audioStream = avformat_new_stream(m.output, nullptr);
    m.video = avcodec_alloc_context3(videoCodec);
    m.audio = avcodec_alloc_context3(audioCodec);
    m.packet = av_packet_alloc();
    m.picture = av_frame_alloc();
    m.sound = av_frame_alloc();
    if (!m.videoStream || !m.audioStream || !m.video || !m.audio || !m.packet || !m.picture || !m.sound)
        return m.fail("out of memory");

    AVCodecContext* v = m.video;
    v->width = format.width;
    v->height = format.height;
    // The video time base is one frame, so a picture's pts is simply its index.
    v->time_base = AVRational{1, format.fps};
    v->framerate = AVRational{format.fps, 1};
    v->pix_fmt = AV_PIX_FMT_YUV420P;
    v->bit_rate = 600000;
    // gop_size equal to fps gives a key frame every second, and with no B-frames the packets come
    // out in pts order.
    v->gop_size = format.fps;
    v->max_b_frames = 0;
    // One thread, together with the BITEXACT flags, keeps the output bytes the same from run to
    // run.
    v->thread_count = 1;
    v->flags |= AV_CODEC_FLAG_BITEXACT;
    // The global-header flag must be set before avcodec_open2, because the encoder writes its
    // headers into extradata while it is being opened.
    if (m.output->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((code = avcodec_open2(v, videoCodec, nullptr)) < 0)
        return m.fail("cannot open the video encoder", code);

    AVCodecContext* a = m.audio;
    // Planar float mono keeps all samples in data[0], which is the layout encodeSound writes into.
    a->sample_fmt = AV_SAMPLE_FMT_FLTP;
    a->sample_rate = format.sampleRate;
    av_channel_layout_default(&a->ch_layout, 1);
    a->bit_rate = 64000;
    a->time_base = AVRational{1, format.sampleRate};
    a->thread_count = 1;
    a->flags |= AV_CODEC_FLAG_BITEXACT;
    if (m.output->oformat->flags & AVFMT_GLOBALHEADER) a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((code = avcodec_open2(a, audioCodec, nullptr)) < 0)
        return m.fail("cannot open the AAC encoder", code);

    // Stream parameters are copied only after both encoders are open, so they include the
    // extradata and the AAC frame_size.
    if (avcodec_parameters_from_context(m.videoStream->codecpar, v) < 0 ||
        avcodec_parameters_from_context(m.audioStream->codecpar, a) < 0)
        return m.fail("cannot describe the streams");
    m.videoStream->time_base = v->time_base;
    m.audioStream->time_base = a->time_base;

    // The frames are sized from the opened encoders; nb_samples must equal frame_size, which is
    // only known after avcodec_open2.
    m.picture->format = v->pix_fmt;
    m.picture->width = v->width;
    m.picture->height = v->height;
    m.sound->format = a->sample_fmt;
    m.sound->nb_samples = a->frame_size;
    m.sound->sample_rate = a->sample_rate;
    if (av_channel_layout_copy(&m.sound->ch_layout, &a->ch_layout) < 0 ||
        av_frame_get_buffer(m.picture, 0) < 0 || av_frame_get_buffer(m.sound, 0) < 0)
        return m.fail("cannot allocate frames");

    // Source and destination have the same size, so the scaler only converts colour; the BGRA
    // input matches cairo's ARGB32 byte order on little-endian machines.
    m.scaler = sws_getContext(format.width, format.height, AV_PIX_FMT_BGRA, format.width, format.height,
                              AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr,
                              nullptr, nullptr);
    if (!m.scaler) return m.fail("cannot convert pixels");

    // The file is created only after all setup has succeeded, so an earlier failure leaves nothing
    // on disk.
    if ((code = avio_open(&m.output->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
        return m.fail("cannot create", code);
    if ((code = avformat_write_header(m.output, nullptr)) < 0) return m.fail("cannot write the header", code);
    m.headerWritten = true;
    return true;
}

// Replaces any earlier track and restarts it at sample zero; call it before the first addFrame, or
// sound already due will be skipped.
bool ClipEncoder::addSound(const std::vector<float>& samples) {
    if (!impl_) return false;
    impl_->track = samples;
    impl_->trackUsed = 0;
    return true;
}

bool ClipEncoder::addFrame(const uint8_t* pixels, int stride) {
    if (!impl_ || !impl_->headerWritten) return false;
    Impl& m = *impl_;
    // The encoder may still hold a reference to the previous picture buffer, so the frame is made
    // writable before it is overwritten.
    if (av_frame_make_writable(m.picture) < 0) return m.fail("cannot reuse the picture");
    const uint8_t* planes[1] = {pixels};
    const int strides[1] = {stride};
    // The input must be format.height rows of format.width BGRA pixels, each row stride bytes
    // apart.
    sws_scale(m.scaler, planes, strides, 0, m.format.height, m.picture->data, m.picture->linesize);
    m.picture->pts = m.framesWritten++;
    if (!m.encode(m.video, m.videoStream, m.picture)) return false;
    // Keep the sound a frame ahead of the picture so the muxer interleaves as it goes.
    return m.encodeSound((m.framesWritten + 1) * m.format.sampleRate / m.format.fps, false);
}

bool ClipEncoder::finish() {
    if (!impl_ || !impl_->headerWritten) return false;
    Impl& m = *impl_;
    // The sound is finished first, padding its last frame with silence; then video and audio are
    // drained in that order before the trailer.
    if (!m.encodeSound(0, true) || !m.encode(m.video, m.videoStream, nullptr) ||
        !m.encode(m.audio, m.audioStream, nullptr))
        return false;
    const int code = av_write_trailer(m.output);
    if (code < 0) return m.fail("cannot finish", code);
    // Clearing the flag makes a second finish, or a later addFrame, return false.
    m.headerWritten = false;
    return true;
}

}  // namespace kxvideo
