// Decodes a video file for the video player: its picture as RGBA frames with their times, and
// its sound track (when it has one) as interleaved 16-bit stereo PCM at 44100 Hz. The decoding
// is FFmpeg's, in the module libkx_video.so, loaded the first time a decoder opens a file: it
// is looked for beside the executable, then where the build made it. Without it no clip opens
// (the error says why) and the game goes on without its videos.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/services/video_source.h"

class VideoDecoder {
public:
    static constexpr int kSampleRate = VideoSource::kSampleRate;
    static constexpr int kChannels = VideoSource::kChannels;
    using Frame = VideoSource::Frame;

    VideoDecoder() = default;
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False with the reason in `error` when the file cannot be read as a video, or the module
    // that decodes videos cannot be loaded.
    bool open(const std::string& path, std::string* error);

    int width() const { return source_ ? source_->width() : 0; }
    int height() const { return source_ ? source_->height() : 0; }
    // Seconds per frame as the stream declares it (a guess of 1/25 when it does not).
    double frameDuration() const { return source_ ? source_->frameDuration() : 1.0 / 25; }
    bool hasSound() const { return source_ && source_->hasSound(); }

    // The next picture; false once the stream is over (or broken: logged).
    bool nextFrame(Frame* frame);
    // The sound decoded so far, handed over.
    std::vector<int16_t> takeSound();

    // Loads the module from this path only instead of the usual places (tests); an empty path
    // goes back to them. A module loaded already stays loaded.
    static void setModulePath(const std::string& path);

private:
    std::unique_ptr<VideoSource> source_;
};
