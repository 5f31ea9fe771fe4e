// Writes small test videos with libavcodec: MPEG-4 pictures of one solid colour per frame in a
// ".3gp" file, with an AAC sine tone as the sound track when asked.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace kxtest {

using FrameColour = std::function<std::array<uint8_t, 3>(int frame)>;

// Red, green, blue and yellow in turn: strong enough to survive the encoder, and a frame out of
// order shows as the wrong colour.
std::array<uint8_t, 3> rainbow(int frame);

// False (with the reason on stderr) when an encoder or the muxer is missing.
bool writeClip(const std::string& path, int width, int height, int frames, int fps, const FrameColour& colour,
               bool withSound);

}  // namespace kxtest
