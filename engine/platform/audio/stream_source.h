// A stream of 16-bit stereo samples played through one OpenAL source in the music context, for
// sound made while it plays (a video's sound track). Samples wait in a queue until one of its
// buffers is free; the source starts as soon as something is queued, unless paused. The
// effects context stays current whatever the stream does.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace gxaudio {

class AuStreamSource {
public:
    // Null without a sound engine or music context, or when OpenAL has no source or buffers
    // to give. `samplesPerBuffer` counts both channels' samples.
    static std::unique_ptr<AuStreamSource> openInMusicContext(int sampleRate, size_t samplesPerBuffer,
                                                              int bufferCount);
    ~AuStreamSource();
    AuStreamSource(const AuStreamSource&) = delete;
    AuStreamSource& operator=(const AuStreamSource&) = delete;

    // Queues `fresh`, hands played buffers back, fills free ones and restarts a source that ran
    // dry unless `paused`.
    void feed(const std::vector<int16_t>& fresh, bool paused);
    void pause();
    void play();

private:
    AuStreamSource(void* context, int sampleRate, size_t samplesPerBuffer);
    void close();

    void* context_;
    int sampleRate_;
    size_t samplesPerBuffer_;
    // OpenAL's names (ALuint).
    unsigned int source_ = 0;
    std::vector<unsigned int> freeBuffers_;
    std::vector<unsigned int> allBuffers_;
    std::deque<int16_t> pending_;
};

}  // namespace gxaudio
