// PVR texture files for fixtures and asset tools: version 2 (52-byte header ending in "PVR!")
// and version 3 (52-byte header, metadata, pixel data). The writers put down exactly the
// header fields given, so tests can also write files whose header lies about the data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace kxtools {

// Version-2 pixel types (low byte of the flags word).
enum PvrV2Type : std::uint32_t {
    kPvrV2RGBA4444 = 0x10,
    kPvrV2RGBA5551 = 0x11,
    kPvrV2RGBA8888 = 0x12,
    kPvrV2RGB565 = 0x13,
    kPvrV2RGB888 = 0x15,
    kPvrV2I8 = 0x16,
    kPvrV2AI88 = 0x17,
    kPvrV2PVRTC2 = 0x18,
    kPvrV2PVRTC4 = 0x19,
    kPvrV2BGRA8888 = 0x1A,
    kPvrV2A8 = 0x1B,
};

// Version-3 pixel formats: channel letters in the low four bytes, bits per channel in the
// high four; the PVRTC formats are the small numbers.
constexpr std::uint64_t pvrV3Format(const char* channels, std::uint8_t b0, std::uint8_t b1 = 0,
                                    std::uint8_t b2 = 0, std::uint8_t b3 = 0) {
    std::uint64_t letters = 0;
    for (int i = 0; i < 4 && channels[i]; ++i) letters |= static_cast<std::uint64_t>(channels[i]) << (8 * i);
    std::uint64_t bits = b0 | static_cast<std::uint64_t>(b1) << 8 | static_cast<std::uint64_t>(b2) << 16 |
                         static_cast<std::uint64_t>(b3) << 24;
    return letters | bits << 32;
}
constexpr std::uint64_t kPvrV3RGBA8888 = pvrV3Format("rgba", 8, 8, 8, 8);
constexpr std::uint64_t kPvrV3BGRA8888 = pvrV3Format("bgra", 8, 8, 8, 8);
constexpr std::uint64_t kPvrV3RGBA4444 = pvrV3Format("rgba", 4, 4, 4, 4);
constexpr std::uint64_t kPvrV3RGBA5551 = pvrV3Format("rgba", 5, 5, 5, 1);
constexpr std::uint64_t kPvrV3RGB565 = pvrV3Format("rgb", 5, 6, 5);
constexpr std::uint64_t kPvrV3RGB888 = pvrV3Format("rgb", 8, 8, 8);
constexpr std::uint64_t kPvrV3A8 = pvrV3Format("a", 8);
constexpr std::uint64_t kPvrV3I8 = pvrV3Format("l", 8);
constexpr std::uint64_t kPvrV3AI88 = pvrV3Format("la", 8, 8);
constexpr std::uint64_t kPvrV3PVRTC2RGB = 0;
constexpr std::uint64_t kPvrV3PVRTC2RGBA = 1;
constexpr std::uint64_t kPvrV3PVRTC4RGB = 2;
constexpr std::uint64_t kPvrV3PVRTC4RGBA = 3;

struct PvrV2Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pixelType = kPvrV2RGBA8888;
    std::uint32_t mipmapCount = 0;
    std::uint32_t bitsPerPixel = 32;
    std::uint32_t alphaMask = 0xFF;
    // The data length written into the header; the real length of the data when not given.
    std::optional<std::uint32_t> dataLength;
};

// The header followed by `data` (all levels, level 0 first).
std::string pvrV2File(const PvrV2Header& header, const std::string& data);

struct PvrV3Header {
    std::uint32_t flags = 0;  // 2: colours premultiplied
    std::uint64_t pixelFormat = kPvrV3RGBA8888;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t mipmapCount = 1;
    std::string metadata;
    // The metadata length written into the header; the real length when not given.
    std::optional<std::uint32_t> metadataLength;
};

// The header, the metadata, then `data` (all levels, level 0 first).
std::string pvrV3File(const PvrV3Header& header, const std::string& data);

// Headers with the usual fields set and the rest at their defaults.
inline PvrV2Header pvrV2Header(std::uint32_t width, std::uint32_t height, std::uint32_t pixelType) {
    PvrV2Header header;
    header.width = width;
    header.height = height;
    header.pixelType = pixelType;
    return header;
}
inline PvrV3Header pvrV3Header(std::uint32_t flags, std::uint64_t pixelFormat, std::uint32_t width,
                               std::uint32_t height, std::uint32_t mipmapCount = 1,
                               std::string metadata = {}) {
    PvrV3Header header;
    header.flags = flags;
    header.pixelFormat = pixelFormat;
    header.width = width;
    header.height = height;
    header.mipmapCount = mipmapCount;
    header.metadata = std::move(metadata);
    return header;
}

}  // namespace kxtools
