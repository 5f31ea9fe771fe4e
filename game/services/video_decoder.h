// Decodes a video file with FFmpeg's libraries: its picture as RGBA frames with their times,
// and its sound track (when it has one) as interleaved 16-bit stereo PCM at 44100 Hz.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;

class VideoDecoder {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    struct Frame {
        double time = 0;            // seconds from the start
        std::vector<uint8_t> rgba;  // width * height * 4, top row first
    };

    VideoDecoder() = default;
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False with the reason in `error` when the file cannot be read as a video.
    bool open(const std::string& path, std::string* error);

    int width() const { return width_; }
    int height() const { return height_; }
    // Seconds per frame as the stream declares it (a guess of 1/25 when it does not).
    double frameDuration() const { return frameDuration_; }
    bool hasSound() const { return audio_ != nullptr; }

    // The next picture; false once the stream is over (or broken: logged).
    bool nextFrame(Frame* frame);
    // The sound decoded so far, handed over.
    std::vector<int16_t> takeSound();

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
