/*
 * Wraps zlib's deflate to produce whole compressed byte strings. zlibCompress and gzipCompress
 * differ only in the windowBits they pass to deflateWith. gxzFile puts a 16-byte big-endian header
 * in front of a zlib stream.
 */
#include "tools/compression.h"

#include <zlib.h>

#include <stdexcept>

namespace kxtools {

namespace {

// windowBits 15 writes a zlib wrapper, 15 + 16 a gzip wrapper.
std::string deflateWith(const std::string& plain, int level, int windowBits) {
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // Sizing the output to deflateBound plus a margin lets a single Z_FINISH call finish the
    // stream; the string is then cut to total_out.
    std::string out(deflateBound(&zs, plain.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    zs.avail_in = static_cast<uInt>(plain.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    return out;
}

void putBigEndian(std::string& out, std::uint32_t value, int bytes) {
    // Writes the low `bytes` bytes, most significant first: value 1 with bytes 2 gives 00 01.
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

}  // namespace

std::string zlibCompress(const std::string& plain, int level) {
    return deflateWith(plain, level, 15);
}

std::string gzipCompress(const std::string& plain, int level) {
    return deflateWith(plain, level, 15 + 16);
}

std::string gxzFile(const std::string& plain, const GxzHeader& header) {
    // The header is 4 + 2 + 2 + 4 + 4 = 16 bytes; any other signature length would shift every
    // later field, so it is rejected.
    if (header.signature.size() != 4) throw std::invalid_argument("a GXZ signature has four bytes");
    std::string out = header.signature;
    putBigEndian(out, header.compressionType, 2);
    putBigEndian(out, header.version, 2);
    putBigEndian(out, header.reserved, 4);
    putBigEndian(out, header.uncompressedLength.value_or(static_cast<std::uint32_t>(plain.size())), 4);
    out += zlibCompress(plain);
    return out;
}

}  // namespace kxtools
