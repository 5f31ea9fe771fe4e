// What the video player reads a clip through: its pictures as RGBA frames with their times and
// its sound track as interleaved 16-bit stereo PCM at 44100 Hz. The FFmpeg implementation lives
// in a module of its own (libkx_video.so, game/services/ffmpeg/) that VideoDecoder loads the
// first time a clip plays, so a launch does not load FFmpeg's hundred-odd libraries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class VideoSource {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    struct Frame {
        double time = 0;            // seconds from the start
        std::vector<uint8_t> rgba;  // width * height * 4, top row first
    };

    virtual ~VideoSource() = default;
    // False with the reason in `error` when the file cannot be read as a video.
    virtual bool open(const std::string& path, std::string* error) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Seconds per frame as the stream declares it (a guess of 1/25 when it does not).
    virtual double frameDuration() const = 0;
    virtual bool hasSound() const = 0;
    // The next picture; false once the stream is over (or broken: logged).
    virtual bool nextFrame(Frame* frame) = 0;
    // The sound decoded so far, handed over.
    virtual std::vector<int16_t> takeSound() = 0;
};

// The module's one entry point: a new source, owned by the caller, that reports through `log`
// (one line at a time, without its newline).
extern "C" {
using KxVideoLog = void (*)(const char* line);
using KxMakeVideoSource = VideoSource* (*)(KxVideoLog log);
}
#define KX_VIDEO_SOURCE_ENTRY "kxMakeVideoSource"
