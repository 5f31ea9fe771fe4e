// The video decoding module (libkx_video.so): clips read with FFmpeg's libraries. Only the
// game's video player loads it, when a clip first plays.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>

#include "game/services/video_source.h"

namespace {

// The game's log, handed over when the module is loaded (the module has no engine of its own).
KxVideoLog gLog = nullptr;

__attribute__((format(printf, 1, 2))) void logLine(const char* format, ...) {
    if (!gLog) return;
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gLog(line);
}

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The bundle's clips are small; anything claiming a huge picture is not one of them.
constexpr int kMaxSide = 4096;

AVCodecContext* openDecoder(AVFormatContext* format, int stream, std::string* error) {
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (codec == nullptr) {
        *error = std::string("no decoder for ") + avcodec_get_name(parameters->codec_id);
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    int r = context ? avcodec_parameters_to_context(context, parameters) : AVERROR(ENOMEM);
    if (r >= 0) r = avcodec_open2(context, codec, nullptr);
    if (r < 0) {
        *error = "cannot open the " + std::string(codec->name) + " decoder: " + avError(r);
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

class FfmpegVideoSource : public VideoSource {
public:
    ~FfmpegVideoSource() override;
    bool open(const std::string& path, std::string* error) override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    double frameDuration() const override { return frameDuration_; }
    bool hasSound() const override { return audio_ != nullptr; }
    bool nextFrame(Frame* frame) override;
    std::vector<int16_t> takeSound() override;

private:
    // Reads one packet and decodes it; false at the end of the file.
    bool pump();
    void receiveVideo();
    void receiveAudio();
    void close();

    std::string path_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    int videoStream_ = -1;
    int audioStream_ = -1;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* sws_ = nullptr;
    SwrContext* swr_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    double timeBase_ = 0;
    double frameDuration_ = 1.0 / 25;
    bool drained_ = false;
    std::deque<Frame> frames_;
    std::vector<int16_t> sound_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) VideoSource* kxMakeVideoSource(KxVideoLog log) {
    gLog = log;
    return new FfmpegVideoSource();
}

FfmpegVideoSource::~FfmpegVideoSource() {
    close();
}

void FfmpegVideoSource::close() {
    sws_freeContext(sws_);
    sws_ = nullptr;
    swr_free(&swr_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    avformat_close_input(&format_);
}

bool FfmpegVideoSource::open(const std::string& path, std::string* error) {
    close();
    path_ = path;
    int r = avformat_open_input(&format_, path.c_str(), nullptr, nullptr);
    if (r < 0) {
        *error = avError(r);
        return false;
    }
    r = avformat_find_stream_info(format_, nullptr);
    if (r < 0) {
        *error = "no stream information: " + avError(r);
        return false;
    }
    videoStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoStream_ < 0) {
        *error = "no video stream";
        return false;
    }
    video_ = openDecoder(format_, videoStream_, error);
    if (video_ == nullptr) return false;
    width_ = video_->width;
    height_ = video_->height;
    if (width_ <= 0 || height_ <= 0 || width_ > kMaxSide || height_ > kMaxSide) {
        *error = "picture size " + std::to_string(width_) + "x" + std::to_string(height_) + " out of range";
        return false;
    }
    AVStream* stream = format_->streams[videoStream_];
    timeBase_ = av_q2d(stream->time_base);
    AVRational rate = av_guess_frame_rate(format_, stream, nullptr);
    if (rate.num > 0 && rate.den > 0) frameDuration_ = av_q2d(av_inv_q(rate));

    // A sound track that cannot be decoded leaves the video silent, not unplayable.
    audioStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoStream_, nullptr, 0);
    if (audioStream_ >= 0) {
        std::string audioError;
        audio_ = openDecoder(format_, audioStream_, &audioError);
        if (audio_ != nullptr) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_S16, kSampleRate, &audio_->ch_layout,
                                    audio_->sample_fmt, audio_->sample_rate, 0, nullptr) < 0 ||
                swr_init(swr_) < 0) {
                audioError = "cannot convert its sound";
                swr_free(&swr_);
                avcodec_free_context(&audio_);
            }
        }
        if (audio_ == nullptr) logLine("%s: sound track ignored: %s", path.c_str(), audioError.c_str());
    }
    sws_ = sws_getContext(width_, height_, video_->pix_fmt, width_, height_, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                          nullptr, nullptr, nullptr);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (sws_ == nullptr || frame_ == nullptr || packet_ == nullptr) {
        *error = "cannot convert its pictures";
        return false;
    }
    return true;
}

bool FfmpegVideoSource::nextFrame(Frame* frame) {
    while (frames_.empty()) {
        if (!pump()) return false;
    }
    *frame = std::move(frames_.front());
    frames_.pop_front();
    return true;
}

std::vector<int16_t> FfmpegVideoSource::takeSound() {
    std::vector<int16_t> out;
    out.swap(sound_);
    return out;
}

bool FfmpegVideoSource::pump() {
    if (format_ == nullptr || drained_) return false;
    int r = av_read_frame(format_, packet_);
    if (r < 0) {
        // The end: drain what the decoders still hold.
        if (r != AVERROR_EOF) logLine("%s: read error: %s", path_.c_str(), avError(r).c_str());
        avcodec_send_packet(video_, nullptr);
        receiveVideo();
        if (audio_ != nullptr) {
            avcodec_send_packet(audio_, nullptr);
            receiveAudio();
        }
        drained_ = true;
        return !frames_.empty();
    }
    if (packet_->stream_index == videoStream_) {
        if (avcodec_send_packet(video_, packet_) >= 0) receiveVideo();
    } else if (audio_ != nullptr && packet_->stream_index == audioStream_) {
        if (avcodec_send_packet(audio_, packet_) >= 0) receiveAudio();
    }
    av_packet_unref(packet_);
    return true;
}

void FfmpegVideoSource::receiveVideo() {
    while (avcodec_receive_frame(video_, frame_) >= 0) {
        if (frame_->width != width_ || frame_->height != height_) {
            // Pictures that change size mid-stream are not ours to scale; skip them.
            av_frame_unref(frame_);
            continue;
        }
        Frame out;
        int64_t pts = frame_->best_effort_timestamp;
        out.time = pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(pts) * timeBase_;
        out.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
        uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {width_ * 4, 0, 0, 0};
        sws_scale(sws_, frame_->data, frame_->linesize, 0, height_, planes, strides);
        frames_.push_back(std::move(out));
        av_frame_unref(frame_);
    }
}

void FfmpegVideoSource::receiveAudio() {
    while (avcodec_receive_frame(audio_, frame_) >= 0) {
        int capacity = swr_get_out_samples(swr_, frame_->nb_samples);
        if (capacity > 0) {
            size_t start = sound_.size();
            sound_.resize(start + static_cast<size_t>(capacity) * kChannels);
            uint8_t* out = reinterpret_cast<uint8_t*>(sound_.data() + start);
            int got = swr_convert(swr_, &out, capacity, const_cast<const uint8_t**>(frame_->extended_data),
                                  frame_->nb_samples);
            sound_.resize(start + static_cast<size_t>(std::max(got, 0)) * kChannels);
        }
        av_frame_unref(frame_);
    }
}
