#include "engine/base/files/zip_utils.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/base/files/file_utils.h"
#include "engine/base/log.h"

namespace gx {

namespace {

constexpr unsigned int kMemoryHint = 256 * 1024;
constexpr unsigned int kGzipFirstRead = 512 * 1024;
constexpr unsigned long kGxzHeaderSize = 16;

// Copies the first `used` bytes into a new buffer of `size` bytes; null when out of memory.
unsigned char* regrow(unsigned char* old, unsigned long used, unsigned long size) {
    unsigned char* grown = new (std::nothrow) unsigned char[size];
    if (grown && used) std::memcpy(grown, old, used);
    delete[] old;
    return grown;
}

unsigned int bigEndian32(const unsigned char* p) {
    return (static_cast<unsigned int>(p[0]) << 24) | (static_cast<unsigned int>(p[1]) << 16) |
           (static_cast<unsigned int>(p[2]) << 8) | static_cast<unsigned int>(p[3]);
}

unsigned int bigEndian16(const unsigned char* p) {
    return (static_cast<unsigned int>(p[0]) << 8) | static_cast<unsigned int>(p[1]);
}

}  // namespace

int gxInflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                            unsigned int* outLength, unsigned int outLengthHint) {
    *out = nullptr;
    *outLength = 0;
    unsigned int bufferSize = outLengthHint ? outLengthHint : 1;
    if (bufferSize > kGxMaxInflatedBytes) bufferSize = kGxMaxInflatedBytes;
    unsigned char* buffer = new (std::nothrow) unsigned char[bufferSize];
    if (!buffer) return Z_MEM_ERROR;

    z_stream d{};
    d.next_in = const_cast<Bytef*>(in);
    d.avail_in = inLength;
    d.next_out = buffer;
    d.avail_out = bufferSize;
    // 15 + 32: a zlib or a gzip header is recognised by its first bytes.
    int err = inflateInit2(&d, 15 + 32);
    if (err != Z_OK) {
        delete[] buffer;
        return err;
    }

    for (;;) {
        err = inflate(&d, Z_NO_FLUSH);
        if (err == Z_STREAM_END) {
            *out = buffer;
            *outLength = bufferSize - d.avail_out;
            return inflateEnd(&d);
        }
        if (err == Z_NEED_DICT) err = Z_DATA_ERROR;
        // inflate only stops short of a full buffer when the input ran out: the stream was cut
        // off, and growing the buffer would never bring its end.
        if (err == Z_OK || err == Z_BUF_ERROR) {
            if (d.avail_out != 0) err = Z_DATA_ERROR;
        }
        if (err != Z_OK && err != Z_BUF_ERROR) break;

        if (bufferSize >= kGxMaxInflatedBytes) {
            GxLog("compressed data inflates to more than %lu bytes; refused", kGxMaxInflatedBytes);
            err = Z_MEM_ERROR;
            break;
        }
        unsigned int used = bufferSize;
        bufferSize =
            static_cast<unsigned int>(std::min<unsigned long>(2ul * bufferSize, kGxMaxInflatedBytes));
        buffer = regrow(buffer, used, bufferSize);
        if (!buffer) {
            err = Z_MEM_ERROR;
            break;
        }
        d.next_out = buffer + used;
        d.avail_out = bufferSize - used;
    }
    inflateEnd(&d);
    delete[] buffer;
    return err;
}

unsigned int gxInflateMemoryWithHintOrZero(const unsigned char* in, unsigned int inLength,
                                           unsigned char** out, unsigned int outLengthHint) {
    unsigned int outLength = 0;
    int err = gxInflateMemoryWithHint(in, inLength, out, &outLength, outLengthHint);
    if (err != Z_OK || *out == nullptr) {
        delete[] * out;
        *out = nullptr;
        return 0;
    }
    return outLength;
}

unsigned int gxInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    return gxInflateMemoryWithHintOrZero(in, inLength, out, kMemoryHint);
}

int gxInflateGZipFile(const char* path, unsigned char** out) {
    *out = nullptr;
    gzFile file = gzopen(path, "rb");
    if (!file) return -1;

    unsigned int readSize = kGzipFirstRead;
    unsigned long bufferSize = readSize;
    unsigned long total = 0;
    unsigned char* buffer = new (std::nothrow) unsigned char[bufferSize];
    bool failed = buffer == nullptr;
    while (!failed) {
        int got = gzread(file, buffer + total, readSize);
        if (got < 0) {
            failed = true;
            break;
        }
        total += static_cast<unsigned long>(got);
        if (static_cast<unsigned int>(got) < readSize) break;
        // Each read asks for twice the last (up to the cap) and the buffer grows by that much,
        // so it always holds the sum of the reads so far.
        if (total >= kGxMaxInflatedBytes) {
            unsigned char probe;
            if (gzread(file, &probe, 1) == 0) break;
            GxLog("gzip file %s inflates to more than %lu bytes; refused", path, kGxMaxInflatedBytes);
            failed = true;
            break;
        }
        readSize =
            static_cast<unsigned int>(std::min<unsigned long>(2ul * readSize, kGxMaxInflatedBytes - total));
        bufferSize += readSize;
        buffer = regrow(buffer, total, bufferSize);
        failed = buffer == nullptr;
    }
    // A short read also happens when the file is damaged or cut off; zlib keeps that error.
    int gzErr = Z_OK;
    if (!failed) {
        gzerror(file, &gzErr);
        failed = gzErr != Z_OK && gzErr != Z_STREAM_END;
    }
    gzclose(file);
    if (failed) {
        delete[] buffer;
        return -1;
    }
    *out = buffer;
    return static_cast<int>(total);
}

namespace {

// A GXZ file's bytes with its header checked, and the capacity its contents may fill: the
// length the header announces, capped by what its compressed bytes can inflate to.
std::unique_ptr<unsigned char[]> readGXZ(const char* path, unsigned long* fileSize, uLongf* capacity) {
    std::unique_ptr<unsigned char[]> data(GxFileUtils::sharedFileUtils()->getFileData(path, "rb", fileSize));
    if (!data || *fileSize < kGxzHeaderSize) return nullptr;

    const unsigned char* header = data.get();
    if (std::memcmp(header, "GXZp", 4) == 0) {
        GxLog("enciphered GXZ files are not supported: %s", path);
        return nullptr;
    }
    if (std::memcmp(header, "GXZ!", 4) != 0) return nullptr;
    if (bigEndian16(header + 4) != 0) return nullptr;  // only zlib compression
    if (bigEndian16(header + 6) > 2) return nullptr;   // versions 0, 1 and 2

    unsigned long announced = bigEndian32(header + 12);
    unsigned long compressedSize = *fileSize - kGxzHeaderSize;
    *capacity = announced;
    if (*capacity > compressedSize * kGxDeflateMaxRatio + 64)
        *capacity = compressedSize * kGxDeflateMaxRatio + 64;
    // Data that really inflates beyond the cap does not fit and fails below.
    if (*capacity > kGxMaxInflatedBytes) *capacity = kGxMaxInflatedBytes;
    return data;
}

}  // namespace

int gxInflateGXZFile(const char* path, unsigned char** out) {
    *out = nullptr;
    unsigned long fileSize = 0;
    uLongf capacity = 0;
    std::unique_ptr<unsigned char[]> data = readGXZ(path, &fileSize, &capacity);
    if (!data) return -1;
    unsigned char* buffer = new (std::nothrow) unsigned char[capacity ? capacity : 1];
    if (!buffer) return -1;

    uLongf inflated = capacity;
    int err = uncompress(buffer, &inflated, data.get() + kGxzHeaderSize, fileSize - kGxzHeaderSize);
    if (err != Z_OK || inflated > static_cast<uLongf>(INT_MAX)) {
        delete[] buffer;
        return -1;
    }
    *out = buffer;
    return static_cast<int>(inflated);
}

long gxInflateGXZHead(const char* path, unsigned long count, std::vector<unsigned char>* head) {
    head->clear();
    unsigned long fileSize = 0;
    uLongf capacity = 0;
    std::unique_ptr<unsigned char[]> data = readGXZ(path, &fileSize, &capacity);
    if (!data || capacity > static_cast<uLongf>(INT_MAX)) return -1;
    head->resize(std::min<unsigned long>(count, capacity));
    if (head->empty()) return static_cast<long>(capacity);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return -1;
    stream.next_in = data.get() + kGxzHeaderSize;
    stream.avail_in = static_cast<uInt>(fileSize - kGxzHeaderSize);
    stream.next_out = head->data();
    stream.avail_out = static_cast<uInt>(head->size());
    int err = Z_OK;
    while (err == Z_OK && stream.avail_out > 0) err = inflate(&stream, Z_SYNC_FLUSH);
    head->resize(head->size() - stream.avail_out);
    inflateEnd(&stream);
    if (err != Z_OK && err != Z_STREAM_END && err != Z_BUF_ERROR) {
        head->clear();
        return -1;
    }
    return static_cast<long>(capacity);
}

}  // namespace gx
