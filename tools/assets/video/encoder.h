// Encodes drawn frames and a mono sound track into a 3GP file (MPEG-4 Part 2 video, AAC
// sound) with libavformat and libavcodec, bit-exact so the same input gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kxvideo {

struct ClipFormat {
    int width = 480;
    int height = 320;
    int fps = 20;
    int sampleRate = 22050;
};

class ClipEncoder {
public:
    ClipEncoder() = default;
    ~ClipEncoder();
    ClipEncoder(const ClipEncoder&) = delete;
    ClipEncoder& operator=(const ClipEncoder&) = delete;

    // Opens the file and both encoders; false (with a message on stderr) on any failure.
    bool open(const std::string& path, const ClipFormat& format);
    // One frame of 32-bit pixels in cairo's byte order (B, G, R, A on little-endian machines).
    bool addFrame(const uint8_t* pixels, int stride);
    // The whole sound track, mono samples in -1..1 at the format's rate.
    bool addSound(const std::vector<float>& samples);
    // Flushes both encoders and writes the trailer.
    bool finish();

private:
    struct Impl;
    Impl* impl_ = nullptr;
};

}  // namespace kxvideo
