/*
 * Tests the gx inflate helpers against streams built by the kxtools compressors. It covers zlib
 * and gzip inflation in memory, whole gzip and GXZ file reads, and partial GXZ head reads. Most
 * tests compress fixed text from sample, pass it to a reader, and take the returned buffer back
 * through taken, which frees it with delete[]. Failure cases set the output pointer to a non-null
 * sentinel first, so seeing nullptr afterwards proves the reader cleared it. Files are written
 * through the FilesTest fixture's temp helper, and zeros builds expanding streams piece by piece
 * to probe the output cap.
 */
#include "engine/base/files/zip_utils.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/base/files/files_fixture.h"
#include "tools/compression.h"

using kxtools::GxzHeader;

namespace kxtest {
namespace {

// Bytes that compress, but not to nothing.
std::string sample(size_t size) {
    std::string s(size, '\0');
    // A fixed-seed linear congruential step makes the text identical on every run. Bits 16 and up,
    // taken mod 7, pick one of the letters 'a' to 'g', so the text repeats enough to compress but
    // still produces a stream of real length.
    unsigned state = 12345;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        s[i] = static_cast<char>('a' + (state >> 16) % 7);
    }
    return s;
}

const unsigned char* bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Wraps the reader's buffer in unique_ptr<unsigned char[]> so it is released with delete[] once
// its bytes are copied into the string; the buffer must therefore come from new[].
std::string taken(unsigned char* out, long length) {
    std::unique_ptr<unsigned char[]> owner(out);
    return std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length));
}

class ZipUtilsTest : public FilesTest {};

TEST_F(ZipUtilsTest, InflatesZlibAndGzipStreamsOfAnySize) {
    // The sizes run from empty through exactly 256 KiB to well past one mebibyte, so output both
    // fits and far exceeds any small starting buffer.
    for (size_t size : {size_t{0}, size_t{1000}, size_t{262144}, size_t{1300000}}) {
        std::string plain = sample(size);
        for (const std::string& packed : {kxtools::zlibCompress(plain), kxtools::gzipCompress(plain)}) {
            unsigned char* out = nullptr;
            unsigned int length = gx::gxInflateMemory(bytes(packed), packed.size(), &out);
            // A non-null buffer is required even for size 0, where the expected length is 0.
            ASSERT_TRUE(out) << size;
            EXPECT_EQ(length, size);
            EXPECT_EQ(taken(out, length), plain);
        }
    }
    // A tiny hint only means more doubling.
    std::string plain = sample(5000);
    std::string packed = kxtools::zlibCompress(plain);
    unsigned char* out = nullptr;
    unsigned int length = 0;
    // The hint of 1 is far below the 5000 inflated bytes, yet the call must still return Z_OK and
    // the full text through out and length.
    EXPECT_EQ(gx::gxInflateMemoryWithHint(bytes(packed), packed.size(), &out, &length, 1), Z_OK);
    EXPECT_EQ(taken(out, length), plain);
}

TEST_F(ZipUtilsTest, BadOrTruncatedStreamsFailInsteadOfGrowingForever) {
    // Two million bytes, so that half of the compressed stream still inflates to plenty of output
    // before it runs dry.
    std::string packed = kxtools::zlibCompress(sample(2000000));
    // The last 4 bytes of a zlib stream are its Adler-32 trailer, so the second cut keeps all the
    // data but loses the check. Twelve bytes of a gzip stream are its 10-byte header and little
    // more.
    const std::string inputs[] = {
        "neither zlib nor gzip data",
        packed.substr(0, packed.size() / 2),  // cut off mid-stream
        packed.substr(0, packed.size() - 4),  // checksum missing
        kxtools::gzipCompress("hello").substr(0, 12),
        "",
    };
    // Every bad input must give length 0 and reset the sentinel to nullptr; truncated streams end
    // at the end of input rather than making the buffer grow.
    for (const std::string& input : inputs) {
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(gx::gxInflateMemory(bytes(input), input.size(), &out), 0u);
        EXPECT_EQ(out, nullptr);
    }
    unsigned char* out = nullptr;
    // length starts at 7, so reading 0 afterwards proves that the hinted call resets it on
    // failure, just as it resets out.
    unsigned int length = 7;
    std::string cut = packed.substr(0, packed.size() / 2);
    // A stream cut midway is reported as Z_DATA_ERROR, not as success with partial output.
    EXPECT_EQ(gx::gxInflateMemoryWithHint(bytes(cut), cut.size(), &out, &length, 1024), Z_DATA_ERROR);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(length, 0u);
}

TEST_F(ZipUtilsTest, GzipFilesAreReadWhole) {
    // 600,000 bytes take a full first read of 512 KiB and a short second one.
    std::string plain = sample(600000);
    // The second read carries 600,000 - 524,288 = 75,712 bytes.
    std::string path = temp.write("tex.pvr.gz", kxtools::gzipCompress(plain));
    unsigned char* out = nullptr;
    int length = gx::gxInflateGZipFile(path.c_str(), &out);
    ASSERT_EQ(length, 600000);
    EXPECT_EQ(taken(out, length), plain);

    // 524,288 is exactly 512 KiB, so the data fills the first read and leaves nothing for a
    // second.
    std::string exact = sample(524288);
    path = temp.write("exact.gz", kxtools::gzipCompress(exact));
    // out is reused without a reset: taken freed the previous buffer, and a successful read
    // overwrites the pointer.
    length = gx::gxInflateGZipFile(path.c_str(), &out);
    ASSERT_EQ(length, 524288);
    EXPECT_EQ(taken(out, length), exact);

    // An empty file still hands the caller a buffer.
    path = temp.write("empty.gz", "");
    out = nullptr;
    EXPECT_EQ(gx::gxInflateGZipFile(path.c_str(), &out), 0);
    EXPECT_NE(out, nullptr);
    // Freed with delete[], as taken would do, because the buffer is empty and never passes through
    // taken.
    delete[] out;
}

TEST_F(ZipUtilsTest, MissingOrDamagedGzipFilesFail) {
    std::string packed = kxtools::gzipCompress(sample(700000));
    std::string corrupt = packed;
    // A gzip trailer is the CRC-32 followed by the 4-byte length, so size - 6 lands inside the
    // CRC. The data still inflates fully, and only the check can catch the change.
    corrupt[corrupt.size() - 6] ^= 0x55;  // CRC-32 of the trailer
    const std::string paths[] = {
        temp.file("missing.gz"),
        temp.write("cut.gz", packed.substr(0, packed.size() / 2)),
        temp.write("corrupt.gz", corrupt),
    };
    // Missing, truncated and checksum-damaged files all return -1 and clear the sentinel.
    for (const std::string& path : paths) {
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(gx::gxInflateGZipFile(path.c_str(), &out), -1) << path;
        EXPECT_EQ(out, nullptr);
    }
}

TEST_F(ZipUtilsTest, GxzHeaderRules) {
    std::string plain = sample(40000);
    // accepted says whether gxInflateGXZFile must return all 40,000 bytes or fail with -1 and
    // nullptr.
    struct Case {
        const char* name;
        GxzHeader header;
        bool accepted;
    };
    // The header fields are signature, compression, version, reserved and announced length, and {}
    // leaves the length to gxzFile's default. Only signature GXZ! with compression 0 passes, at
    // versions 0 and 2 here and 1 in later tests, whatever the reserved field holds. An announced
    // length below the real 40,000 is refused, while a larger one is accepted in the next test.
    const Case cases[] = {
        {"version 0", {"GXZ!", 0, 0, 0, {}}, true},
        {"version 2", {"GXZ!", 0, 2, 0xdeadbeef, {}}, true},
        {"version 3", {"GXZ!", 0, 3, 0, {}}, false},
        {"compression 1", {"GXZ!", 1, 0, 0, {}}, false},
        {"fourth byte", {"GXZ?", 0, 0, 0, {}}, false},
        {"other signature", {"PVR!", 0, 0, 0, {}}, false},
        {"enciphered v0", {"GXZp", 0, 0, 0, {}}, false},
        {"enciphered v1", {"GXZp", 0, 1, 0, {}}, false},
        {"announces less", {"GXZ!", 0, 1, 0, 39999u}, false},
    };
    for (const Case& c : cases) {
        // Every case rewrites the same t.gxz file.
        std::string path = temp.write("t.gxz", kxtools::gxzFile(plain, c.header));
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        int length = gx::gxInflateGXZFile(path.c_str(), &out);
        if (c.accepted) {
            ASSERT_EQ(length, 40000) << c.name;
            EXPECT_EQ(taken(out, length), plain) << c.name;
        } else {
            EXPECT_EQ(length, -1) << c.name;
            EXPECT_EQ(out, nullptr) << c.name;
        }
    }
}

TEST_F(ZipUtilsTest, GxzReturnsTheBytesActuallyInflated) {
    std::string plain = sample(1000);
    // A header that promises more than the stream holds: the caller gets the real count.
    std::string path = temp.write("long.gxz", kxtools::gxzFile(plain, {"GXZ!", 0, 1, 0, 5000u}));
    unsigned char* out = nullptr;
    int length = gx::gxInflateGXZFile(path.c_str(), &out);
    ASSERT_EQ(length, 1000);
    EXPECT_EQ(taken(out, length), plain);

    // A header that promises 4 GiB from a few bytes needs no 4 GiB buffer.
    path = temp.write("huge.gxz", kxtools::gxzFile("abc", {"GXZ!", 0, 1, 0, 0xFFFFFFFFu}));
    length = gx::gxInflateGXZFile(path.c_str(), &out);
    ASSERT_EQ(length, 3);
    EXPECT_EQ(taken(out, length), "abc");
}

// A zlib (windowBits 15) or gzip (15 + 16) stream of `size` zero bytes, compressed a mebibyte
// at a time so that the test never holds the plain bytes.
std::string zeros(size_t size, int windowBits) {
    // Uses level 1 and memLevel 8. windowBits 15 gives a zlib wrapper and 31 a gzip wrapper, as
    // zlib defines them.
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 1, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The same mebibyte of zeros is fed again and again, so memory stays at one chunk plus the
    // compressed result whatever size is.
    const std::string chunk(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    int flush = Z_NO_FLUSH;
    // The loop ends after the pass that used Z_FINISH. Size 0 finishes on the first pass with no
    // input. Example: 2.5 MiB gives passes of 1 MiB, 1 MiB and 0.5 MiB, and only the last uses
    // Z_FINISH.
    for (size_t left = size; flush != Z_FINISH;) {
        const size_t n = std::min(left, chunk.size());
        left -= n;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // zlib's next_in is not const, but deflate only reads through it.
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
        zs.avail_in = static_cast<uInt>(n);
        // Output is drained 64 KiB at a time. A call that leaves room in buffer has consumed its
        // input and written what it could, so the next chunk can follow.
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buffer);
            zs.avail_out = sizeof buffer;
            deflate(&zs, flush);
            out.append(buffer, sizeof buffer - zs.avail_out);
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return out;
}

// A small input can expand a thousandfold: every reader stops at the cap instead of growing
// toward gigabytes.
TEST_F(ZipUtilsTest, OutputBeyondTheCapIsRefused) {
    // One byte past the cap, so a reader that allowed exactly the cap would still fail.
    const size_t tooMuch = gx::kGxMaxInflatedBytes + 1;
    const std::string packed = zeros(tooMuch, 15);
    const std::string gzipped = zeros(tooMuch, 15 + 16);
    // The zlib form of the zeros must stay under 1 MiB, so the refusal comes from output size and
    // not input size.
    ASSERT_LT(packed.size(), 1u << 20);
    // "GXZ!", compression 0, version 1, reserved, then the announced length, big-endian.
    std::string gxz("GXZ!\0\0\0\1\0\0\0\0", 12);
    // Shifts of 24, 16, 8 and 0 emit the announced length most significant byte first, completing
    // the 16-byte header.
    for (int shift = 24; shift >= 0; shift -= 8) gxz += static_cast<char>((tooMuch >> shift) & 0xff);
    gxz += packed;

    // All four readers must refuse and clear the sentinel: both in-memory formats, the gzip file
    // and the GXZ file.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(gx::gxInflateMemory(bytes(packed), packed.size(), &out), 0u);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(gx::gxInflateMemory(bytes(gzipped), gzipped.size(), &out), 0u);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(gx::gxInflateGZipFile(temp.write("bomb.gz", gzipped).c_str(), &out), -1);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(gx::gxInflateGXZFile(temp.write("bomb.gxz", gxz).c_str(), &out), -1);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ZipUtilsTest, ShortMissingOrCorruptGxzFilesFail) {
    // gxzFile with no header argument builds a readable file, so each variant below differs from a
    // good file in one way.
    std::string good = kxtools::gxzFile(sample(3000));
    std::string corrupt = good;
    // Flipping the lowest bit of the final byte breaks the Adler-32 trailer while the data itself
    // still inflates.
    corrupt[corrupt.size() - 1] ^= 0x01;  // Adler-32
    // Fifteen bytes is one short of the 16-byte header, and 16 bytes is the header with no stream.
    const std::string paths[] = {
        temp.file("missing.gxz"),
        temp.write("empty.gxz", ""),
        temp.write("short.gxz", good.substr(0, 15)),
        temp.write("header-only.gxz", good.substr(0, 16)),
        temp.write("cut.gxz", good.substr(0, good.size() / 2)),
        temp.write("corrupt.gxz", corrupt),
    };
    for (const std::string& path : paths) {
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(gx::gxInflateGXZFile(path.c_str(), &out), -1) << path;
        EXPECT_EQ(out, nullptr) << path;
    }
}

TEST_F(ZipUtilsTest, AGxzHeadIsTheStartOfTheWholeWithTheLengthItsBufferWouldHave) {
    const std::string plain = sample(3000);
    const std::string path = temp.write("sheet.gxz", kxtools::gxzFile(plain));
    std::vector<unsigned char> head;
    // Count 0 gives an empty head, and counts of 3000 or more give the whole text. Every call
    // returns the full length 3000 whatever the count.
    for (unsigned long count : {0ul, 1ul, 52ul, 2999ul, 3000ul, 9000ul}) {
        EXPECT_EQ(gx::gxInflateGXZHead(path.c_str(), count, &head), 3000) << count;
        EXPECT_EQ(std::string(head.begin(), head.end()), plain.substr(0, count)) << count;
    }
    // The announced length, capped as the whole read caps its buffer.
    const std::string longer = temp.write("long.gxz", kxtools::gxzFile(plain, {"GXZ!", 0, 1, 0, 5000u}));
    // The head read returns the announced 5000, unlike the whole read, which returns the bytes
    // actually inflated.
    EXPECT_EQ(gx::gxInflateGXZHead(longer.c_str(), 10, &head), 5000);
    EXPECT_EQ(std::string(head.begin(), head.end()), plain.substr(0, 10));
    const std::string huge = kxtools::gxzFile("abc", {"GXZ!", 0, 1, 0, 0xFFFFFFFFu});
    // The zlib stream behind the 3-byte 'abc' is huge.size() - 16 bytes. That size times
    // kGxDeflateMaxRatio plus 64 is reported instead of the announced 0xFFFFFFFF.
    EXPECT_EQ(gx::gxInflateGXZHead(temp.write("huge.gxz", huge).c_str(), 10, &head),
              static_cast<long>((huge.size() - 16) * gx::kGxDeflateMaxRatio + 64));
    EXPECT_EQ(std::string(head.begin(), head.end()), "abc");

    const std::string good = kxtools::gxzFile(plain);
    const std::string refused[] = {
        temp.file("missing.gxz"),
        temp.write("empty.gxz", ""),
        temp.write("short.gxz", good.substr(0, 15)),
        temp.write("enciphered.gxz", kxtools::gxzFile(plain, {"GXZp", 0, 1, 0, {}})),
        temp.write("version3.gxz", kxtools::gxzFile(plain, {"GXZ!", 0, 3, 0, {}})),
        temp.write("garbled.gxz", good.substr(0, 16) + "not a zlib stream at all"),
    };
    // head still holds 'abc' from the last call, so head.empty() proves that a refused read clears
    // it.
    for (const std::string& bad : refused) {
        EXPECT_EQ(gx::gxInflateGXZHead(bad.c_str(), 52, &head), -1) << bad;
        EXPECT_TRUE(head.empty()) << bad;
    }
}

}  // namespace
}  // namespace kxtest
