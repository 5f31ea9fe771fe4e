/*
 * Writes PVR texture headers as little-endian 32-bit words, thirteen of them (52 bytes) for either
 * version, then appends the given bytes unchanged.
 */
#include "tools/pvr_writer.h"

namespace kxtools {

namespace {

void putU32(std::string& out, std::uint32_t v) {
    // Lowest byte first: 0x12 is written as 12 00 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string pvrV2File(const PvrV2Header& h, const std::string& data) {
    std::string out;
    // The version-2 header begins with its own size; height is written before width, and the three
    // colour masks are zero.
    putU32(out, 52);
    putU32(out, h.height);
    putU32(out, h.width);
    putU32(out, h.mipmapCount);
    putU32(out, h.pixelType);
    putU32(out, h.dataLength.value_or(static_cast<std::uint32_t>(data.size())));
    putU32(out, h.bitsPerPixel);
    for (int mask = 0; mask < 3; ++mask) putU32(out, 0);
    putU32(out, h.alphaMask);
    out += "PVR!";
    putU32(out, 1);
    return out + data;
}

std::string pvrV3File(const PvrV3Header& h, const std::string& data) {
    std::string out;
    putU32(out, 0x03525650);
    putU32(out, h.flags);
    // The 64-bit format is split low word first, so kPvrV3RGBA8888 writes its channel letters and
    // then its bit counts.
    putU32(out, static_cast<std::uint32_t>(h.pixelFormat));
    putU32(out, static_cast<std::uint32_t>(h.pixelFormat >> 32));
    putU32(out, 0);  // colour space
    putU32(out, 0);  // channel type
    putU32(out, h.height);
    putU32(out, h.width);
    putU32(out, 1);  // depth
    putU32(out, 1);  // surfaces
    putU32(out, 1);  // faces
    putU32(out, h.mipmapCount);
    putU32(out, h.metadataLength.value_or(static_cast<std::uint32_t>(h.metadata.size())));
    return out + h.metadata + data;
}

}  // namespace kxtools
