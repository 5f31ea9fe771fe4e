// Compressed containers for fixtures and asset tools: raw zlib and gzip streams, and GXZ
// texture files (a 16-byte big-endian header in front of one zlib stream).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kxtools {

// One zlib stream (header, deflate data, Adler-32 checksum) holding `plain`.
std::string zlibCompress(const std::string& plain, int level = 6);

// One gzip member (gzip header, deflate data, CRC-32 and length trailer) holding `plain`.
std::string gzipCompress(const std::string& plain, int level = 6);

struct GxzHeader {
    std::string signature = "GXZ!";  // four bytes; "GXZp" marks the enciphered form
    std::uint16_t compressionType = 0;
    std::uint16_t version = 1;
    std::uint32_t reserved = 0;
    // The length written into the header; the real length of `plain` when not given.
    std::optional<std::uint32_t> uncompressedLength;
};

// A whole GXZ file: the header followed by zlibCompress(plain). Nothing is enciphered, even
// when the signature says so; the reader's handling of the signature is what tests look at.
std::string gxzFile(const std::string& plain, const GxzHeader& header = {});

}  // namespace kxtools
