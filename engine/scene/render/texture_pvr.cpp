/*
 * Reads PVR version 2 or 3 texture data from a plain, gzip or GXZ file, looks its pixel format up
 * in the tables below, and splits the data into a table of mipmap levels that point into the
 * loaded bytes. initWithContentsOfFile drives the path: reset, then unpackPVRv2Data and then
 * unpackPVRv3Data on the same bytes, then createGLTexture. The level table is cleared afterwards
 * because the bytes it points into are freed. With drawing off, a GXZ file is only described from
 * its header and no GL texture is made. Most failures are logged once per file through
 * gxLogUnusableFile, and the object then releases itself.
 */
#include "engine/scene/render/texture_pvr.h"

#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/configuration.h"
#include "engine/base/files/file_utils.h"
#include "engine/base/files/zip_utils.h"
#include "engine/scene/render/drawing.h"
#include "engine/scene/render/gl_state_cache.h"
#include "engine/scene/render/texture2d.h"
#include "engine/scene/render/unusable_file.h"

namespace gx {

namespace {

constexpr GLenum kGLBGRA = 0x80E1;
constexpr GLenum kGLCompressedRGBPVRTC4 = 0x8C00;
constexpr GLenum kGLCompressedRGBPVRTC2 = 0x8C01;
constexpr GLenum kGLCompressedRGBAPVRTC4 = 0x8C02;
constexpr GLenum kGLCompressedRGBAPVRTC2 = 0x8C03;

// Used as the header size of both versions: every header field read, up to the v3 metadata length
// at offset 48, lies within it.
constexpr uint32_t kHeaderLength = 52;

// What a texture file that cannot be used is said to have wrong; the inflation's ends with its size.
const char* const kNotInflated =
    "it is not a compressed texture file, or its compressed data is damaged or cut short (";
const char* const kNoTexture =
    "it holds no texture that can be drawn (an unknown pixel format, or levels cut short)";
constexpr uint32_t kPVRv3Version = 0x03525650;

// Indexes kFormatInfo, so the order of these names must match the order of its rows.
enum FormatRow {
    kRowBGRA8888,
    kRowRGBA8888,
    kRowRGBA4444,
    kRowRGBA5551,
    kRowRGB565,
    kRowRGB888,
    kRowA8,
    kRowI8,
    kRowAI88,
    kRowPVRTC2RGB,
    kRowPVRTC2RGBA,
    kRowPVRTC4RGB,
    kRowPVRTC4RGBA,
};

// One row per FormatRow: GL internal format, upload format and type, bits per pixel, compressed,
// alpha, and engine format. Format and type are zero for the compressed rows, which upload through
// glCompressedTexImage2D.
const gxPVRTexturePixelFormatInfo kFormatInfo[] = {
    {GL_RGBA, kGLBGRA, GL_UNSIGNED_BYTE, 32, false, true, kGxTexturePixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kGxTexturePixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kGxTexturePixelFormat_RGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kGxTexturePixelFormat_RGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kGxTexturePixelFormat_RGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kGxTexturePixelFormat_RGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kGxTexturePixelFormat_A8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kGxTexturePixelFormat_I8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kGxTexturePixelFormat_AI88},
    {kGLCompressedRGBPVRTC2, 0, 0, 2, true, false, kGxTexturePixelFormat_PVRTC2},
    {kGLCompressedRGBAPVRTC2, 0, 0, 2, true, true, kGxTexturePixelFormat_PVRTC2},
    {kGLCompressedRGBPVRTC4, 0, 0, 4, true, false, kGxTexturePixelFormat_PVRTC4},
    {kGLCompressedRGBAPVRTC4, 0, 0, 4, true, true, kGxTexturePixelFormat_PVRTC4},
};

// Maps the low byte of a v2 header's flags word to a row; a type not listed cannot be loaded.
struct V2Type {
    uint32_t type;
    FormatRow row;
};

// No v2 type maps to the PVRTC rows without alpha.
const V2Type kV2Types[] = {
    {0x1A, kRowBGRA8888}, {0x12, kRowRGBA8888},   {0x10, kRowRGBA4444},   {0x11, kRowRGBA5551},
    {0x13, kRowRGB565},   {0x15, kRowRGB888},     {0x1B, kRowA8},         {0x16, kRowI8},
    {0x17, kRowAI88},     {0x18, kRowPVRTC2RGBA}, {0x19, kRowPVRTC4RGBA},
};

// Maps a v3 header's 64-bit pixel format to a row; the values 0 to 3 select the PVRTC rows.
struct V3Type {
    uint64_t format;
    FormatRow row;
};

// Uncompressed: channel letters in the low four bytes, bits per channel in the high four.
const V3Type kV3Types[] = {
    {0x0808080861726762ULL, kRowBGRA8888},
    {0x0808080861626772ULL, kRowRGBA8888},
    {0x0404040461626772ULL, kRowRGBA4444},
    {0x0105050561626772ULL, kRowRGBA5551},
    {0x0005060500626772ULL, kRowRGB565},
    {0x0008080800626772ULL, kRowRGB888},
    {0x0000000800000061ULL, kRowA8},
    {0x000000080000006CULL, kRowI8},
    {0x000008080000616CULL, kRowAI88},
    {0, kRowPVRTC2RGB},
    {1, kRowPVRTC2RGBA},
    {2, kRowPVRTC4RGB},
    {3, kRowPVRTC4RGBA},
};

// Assembles a little-endian value whatever the host's byte order: bytes 01 02 03 04 give
// 0x04030201. The caller must have four readable bytes.
uint32_t readU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The first four bytes are the low half.
uint64_t readU64(const unsigned char* p) {
    return readU32(p) | static_cast<uint64_t>(readU32(p + 4)) << 32;
}

// Zero is excluded by the first test; 64 & 63 is 0 (true), while 48 & 47 is 32 (false).
bool isPowerOfTwo(uint32_t v) {
    return v != 0 && (v & (v - 1)) == 0;
}

// A row the GPU can take: PVRTC only with the extension, BGRA only with its extension.
bool rowUsable(FormatRow row) {
    GxConfiguration* config = GxConfiguration::sharedConfiguration();
    // Both unpack methods skip a row this refuses, so such a file is handled like one of unknown
    // format.
    if (kFormatInfo[row].compressed) return config->supportsPVRTC();
    if (row == kRowBGRA8888) return config->supportsBGRA8888();
    return true;
}

}  // namespace

// A name marked with setRetainName is left alive for whoever adopted it.
GxTexturePVR::~GxTexturePVR() {
    if (name_ && !retainName_) gxGLDeleteTexture(name_);
}

// Clears what an earlier load left, so that fields one header version never sets start from
// defaults; v2 never sets the premultiplied flags, for example.
void GxTexturePVR::reset() {
    numberOfMipmaps_ = 0;
    width_ = height_ = 0;
    name_ = 0;
    hasAlpha_ = hasPremultipliedAlpha_ = forcePremultipliedAlpha_ = retainName_ = false;
    format_ = kGxTexturePixelFormat_RGBA8888;
    pixelFormatInfo_ = nullptr;
}

bool GxTexturePVR::addLevel(const unsigned char* base, uint32_t offset, uint32_t available, uint32_t width,
                            uint32_t height, uint32_t* levelSize) {
    // A chain longer than the table fails the whole load.
    if (numberOfMipmaps_ >= kGxPVRMaxTableElements) return false;
    // PVRTC2 blocks cover 8 x 4 pixels and PVRTC4 blocks cover 4 x 4, and each block takes
    // blockSize * bpp / 8 bytes, which is 8 for both. For example, PVRTC4 at 64 x 64 is 16 x 16
    // blocks, or 2048 bytes. PVRTC4 at 4 x 4 is raised to 2 x 2 blocks, or 32 bytes. RGBA8888 at 4
    // x 2 is 8 pixels of 4 bytes, also 32 bytes.
    uint64_t blockSize = 1, across = width, down = height;
    if (pixelFormatInfo_->engineFormat == kGxTexturePixelFormat_PVRTC2) {
        blockSize = 32, across = width / 8, down = height / 4;
    } else if (pixelFormatInfo_->engineFormat == kGxTexturePixelFormat_PVRTC4) {
        blockSize = 16, across = width / 4, down = height / 4;
    }
    // A PVRTC level is never smaller than two blocks each way; plain levels are their pixels.
    if (pixelFormatInfo_->compressed) {
        across = std::max<uint64_t>(across, 2);
        down = std::max<uint64_t>(down, 2);
    }
    // Computed in 64 bits so that a level such as 65535 x 65535 RGBA8888, about 17 GB, does not
    // wrap to a small size.
    uint64_t size = across * down * (blockSize * pixelFormatInfo_->bpp / 8);
    // GL reads a whole level: one that the data cuts short would be read past its end.
    if (size == 0 || size > available) return false;
    // A pointer into the caller's buffer, valid only while that buffer lives.
    mipmaps_[numberOfMipmaps_].address = base + offset;
    mipmaps_[numberOfMipmaps_].len = static_cast<uint32_t>(size);
    ++numberOfMipmaps_;
    *levelSize = static_cast<uint32_t>(size);
    return true;
}

bool GxTexturePVR::unpackPVRv2Data(const unsigned char* data, unsigned int length) {
    // Rejects a buffer too short for the header or without the "PVR!" tag at offset 44; the caller
    // then tries the same bytes as v3.
    if (!data || length < kHeaderLength || std::memcmp(data + 44, "PVR!", 4) != 0) return false;
    uint32_t height = readU32(data + 4);
    uint32_t width = readU32(data + 8);
    // Only the low byte of the flags word is the pixel type.
    uint32_t type = readU32(data + 16) & 0xFF;
    uint32_t dataLength = readU32(data + 20);
    uint32_t alphaMask = readU32(data + 40);
    const V2Type* found = nullptr;
    for (const V2Type& t : kV2Types) {
        if (t.type == type && rowUsable(t.row)) {
            found = &t;
            break;
        }
    }
    if (!found) return false;
    // The header's data length must be what the file holds, and must hold one level at least.
    if (dataLength == 0 || dataLength > length - kHeaderLength) return false;

    // Fields are written only after the header checks pass. A later level failure zeroes
    // numberOfMipmaps_ but leaves these set, and unpackPVRv3Data rewrites each of them if it gets
    // past its own header checks.
    pixelFormatInfo_ = &kFormatInfo[found->row];
    width_ = width;
    height_ = height;
    // A v2 file declares alpha by a non-zero alpha mask, whatever its format row says.
    hasAlpha_ = alphaMask != 0;
    format_ = pixelFormatInfo_->engineFormat;
    numberOfMipmaps_ = 0;

    const unsigned char* base = data + kHeaderLength;
    uint32_t offset = 0;
    // Levels are taken until the declared data length is used up, with each step halving both
    // sides down to 1: a 5 x 3 file gives 5 x 3, then 2 x 1, then 1 x 1. A remainder too short for
    // the next level fails the load.
    while (offset < dataLength) {
        uint32_t levelSize = 0;
        if (!addLevel(base, offset, dataLength - offset, width, height, &levelSize)) {
            numberOfMipmaps_ = 0;
            return false;
        }
        offset += levelSize;
        width = std::max<uint32_t>(width >> 1, 1);
        height = std::max<uint32_t>(height >> 1, 1);
    }
    // GL ES 2 draws a texture of any size that has one level and clamped edges; mipmaps need
    // sides that are powers of two unless the GPU says otherwise.
    if (numberOfMipmaps_ > 1 && !GxConfiguration::sharedConfiguration()->supportsNPOT() &&
        (!isPowerOfTwo(width_) || !isPowerOfTwo(height_))) {
        // The test above uses width_ and height_, the level-0 size, because the loop has already
        // halved the locals.
        numberOfMipmaps_ = 0;
        return false;
    }
    return true;
}

bool GxTexturePVR::unpackPVRv3Data(const unsigned char* data, unsigned int length) {
    // A v3 file starts with its version word instead of carrying a tag at the end of its header.
    if (!data || length < kHeaderLength || readU32(data) != kPVRv3Version) return false;
    uint32_t flags = readU32(data + 4);
    // Must equal a kV3Types entry exactly, and its row must be usable on this GPU.
    uint64_t pixelFormat = readU64(data + 8);
    const V3Type* found = nullptr;
    for (const V3Type& t : kV3Types) {
        if (t.format == pixelFormat && rowUsable(t.row)) {
            found = &t;
            break;
        }
    }
    if (!found) return false;
    uint32_t height = readU32(data + 24);
    uint32_t width = readU32(data + 28);
    uint32_t levels = readU32(data + 44);
    uint32_t metadataLength = readU32(data + 48);
    // A count of zero leaves nothing to draw; a count larger than the table is refused here,
    // before any level is read.
    if (levels == 0 || levels > kGxPVRMaxTableElements) return false;
    // length is at least kHeaderLength here, so the subtraction cannot wrap. This bound keeps the
    // first level's offset at or below length.
    if (metadataLength > length - kHeaderLength) return false;

    pixelFormatInfo_ = &kFormatInfo[found->row];
    // Unlike v2, alpha comes from the format row, and the premultiplied flag comes from bit 1 of
    // the flags word.
    hasAlpha_ = pixelFormatInfo_->alpha;
    forcePremultipliedAlpha_ = true;
    hasPremultipliedAlpha_ = (flags & 2) != 0;
    width_ = width;
    height_ = height;
    format_ = pixelFormatInfo_->engineFormat;
    numberOfMipmaps_ = 0;

    // Levels follow the metadata, which is skipped unread. Offsets here count from the start of
    // data, not from the header's end as in v2.
    uint32_t offset = kHeaderLength + metadataLength;
    // Exactly the header's level count is taken, and bytes after the last level are ignored.
    for (uint32_t i = 0; i < levels; ++i) {
        uint32_t levelSize = 0;
        if (!addLevel(data, offset, length - offset, width, height, &levelSize)) {
            numberOfMipmaps_ = 0;
            return false;
        }
        offset += levelSize;
        width = std::max<uint32_t>(width >> 1, 1);
        height = std::max<uint32_t>(height >> 1, 1);
    }
    return true;
}

bool GxTexturePVR::createGLTexture() {
    // No levels, or drawing off, is not an error: nothing is uploaded and name_ is left as it is.
    if (numberOfMipmaps_ == 0 || !gxDrawingEnabled()) return true;
    // A second upload replaces the first texture instead of leaving it allocated.
    if (name_) gxGLDeleteTexture(name_);
    name_ = 0;
    // Rows are read with no padding: an RGB888 level 3 pixels wide has 9-byte rows, which the
    // default 4-byte alignment would misread.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &name_);
    gxGLBindTexture2D(name_);
    // GL ES 2.0 samples a mipmapped texture only when its chain goes down to 1 x 1; a file
    // that stops early would draw black, so it is drawn from level 0 alone.
    unsigned int fullChain = 1;
    // Counts the levels of a full chain. For 256 x 64, the loop steps 256, 128, down to 2 (8
    // steps), plus level 0, giving 9; a 5-level file of that size is drawn from level 0 only.
    for (uint32_t size = std::max(width_, height_); size > 1; size >>= 1) ++fullChain;
    bool mipmapped = numberOfMipmaps_ > 1 && numberOfMipmaps_ >= fullChain;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Only errors of this upload count.
    while (glGetError() != GL_NO_ERROR) {
    }

    // Halved exactly as the unpack loops did, so each upload's size matches the length addLevel
    // recorded for that level.
    uint32_t width = width_, height = height_;
    for (unsigned int i = 0; i < numberOfMipmaps_; ++i) {
        const gxPVRMipmap& level = mipmaps_[i];
        if (pixelFormatInfo_->compressed) {
            if (!GxConfiguration::sharedConfiguration()->supportsPVRTC()) return false;
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), pixelFormatInfo_->internalFormat,
                                   static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                                   static_cast<GLsizei>(level.len), level.address);
        } else if (pixelFormatInfo_ == &kFormatInfo[kRowRGBA8888]) {
            // The RGBA8888 row goes through gxTexImageRGBA8888. The BGRA row takes the plain path
            // with kGLBGRA as its upload format.
            gxTexImageRGBA8888(static_cast<GLint>(i), static_cast<GLsizei>(width),
                               static_cast<GLsizei>(height), level.address);
        } else {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i),
                         static_cast<GLint>(pixelFormatInfo_->internalFormat), static_cast<GLsizei>(width),
                         static_cast<GLsizei>(height), 0, pixelFormatInfo_->format, pixelFormatInfo_->type,
                         level.address);
        }
        // A GL error on any level fails the upload; levels already uploaded stay in name_.
        if (glGetError() != GL_NO_ERROR) return false;
        width = std::max<uint32_t>(width >> 1, 1);
        height = std::max<uint32_t>(height >> 1, 1);
    }
    return true;
}

bool GxTexturePVR::initDescriptionFromGXZ(const char* path) {
    // Only the header (and a version 3 header's metadata) is inflated; the rest of the length
    // the file announces is zero pages never touched, so the levels are checked against that
    // length as the whole file's would be.
    std::vector<unsigned char> head;
    // The first call inflates the fixed header. For a v3 file, a second call asks for the header
    // plus the metadata length read from offset 48.
    long length = gxInflateGXZHead(path, kHeaderLength, &head);
    if (length >= 0 && head.size() == kHeaderLength && readU32(head.data()) == kPVRv3Version)
        length = gxInflateGXZHead(path, kHeaderLength + static_cast<unsigned long>(readU32(head.data() + 48)),
                                  &head);
    // A negative length is a failed inflation. A length above UINT32_MAX could not be passed to
    // the unpack methods as an unsigned int.
    if (length < 0 || length > static_cast<long>(UINT32_MAX)) {
        gxLogUnusableFile(path, kNotInflated + gxFileSizeText(path) + ")");
        release();
        return false;
    }
    // Fresh anonymous pages, not the heap: a heap block this large may be cleared byte by byte.
    const size_t mapped = static_cast<size_t>(std::max<long>(length, 1));
    void* pages = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        release();
        return false;
    }
    // The pages are unmapped on every return from here on.
    std::unique_ptr<unsigned char, std::function<void(unsigned char*)>> bytes(
        static_cast<unsigned char*>(pages), [mapped](unsigned char* p) { ::munmap(p, mapped); });
    // Past the copied head, the anonymous mapping is zero-filled; addLevel only checks sizes and
    // never reads pixel bytes.
    std::memcpy(bytes.get(), head.data(), head.size());
    reset();
    auto len = static_cast<unsigned int>(length);
    const bool ok = unpackPVRv2Data(bytes.get(), len) || unpackPVRv3Data(bytes.get(), len);
    // The table points into pages unmapped when bytes goes out of scope. numberOfMipmaps_ is kept,
    // so callers still see the level count.
    for (gxPVRMipmap& level : mipmaps_) level = {nullptr, 0};
    if (!ok) {
        gxLogUnusableFile(path, kNoTexture);
        release();
        return false;
    }
    return true;
}

bool GxTexturePVR::initWithContentsOfFile(const char* path) {
    // Lower-cased so the extension tests match any letter case; a null path becomes an empty
    // string. The tests find the text anywhere in the path, not only at its end.
    std::string lower = path ? path : "";
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // With drawing off, a GXZ file is described but never fully inflated. Other kinds take the
    // full load, where createGLTexture then uploads nothing.
    if (path && !gxDrawingEnabled() && lower.find(".gxz") != std::string::npos)
        return initDescriptionFromGXZ(path);
    unsigned char* bytes = nullptr;
    long length = -1;
    // A null path reaches the failure branch below with nothing logged.
    if (!path) {
        length = -1;
    } else if (lower.find(".gxz") != std::string::npos) {
        length = gxInflateGXZFile(path, &bytes);
    } else if (lower.find(".gz") != std::string::npos) {
        length = gxInflateGZipFile(path, &bytes);
    } else {
        unsigned long size = 0;
        bytes = GxFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
        // The size from getFileData is used only when it returned bytes.
        length = bytes ? static_cast<long>(size) : -1;
    }
    if (length < 0 || !bytes || length > static_cast<long>(UINT32_MAX)) {
        if (path) {
            const bool packed =
                lower.find(".gxz") != std::string::npos || lower.find(".gz") != std::string::npos;
            // The text says whether the file could not be inflated or could not be read, followed
            // by its size, e.g. "it cannot be read (empty)".
            gxLogUnusableFile(path, (packed ? kNotInflated : std::string("it cannot be read (")) +
                                        gxFileSizeText(path) + ")");
        }
        delete[] bytes;
        release();
        return false;
    }

    reset();
    auto len = static_cast<unsigned int>(length);
    // v2 is tried first; its tag check keeps it from accepting a v3 buffer.
    const bool unpacked = unpackPVRv2Data(bytes, len) || unpackPVRv3Data(bytes, len);
    // The upload runs only after a successful unpack, while bytes still holds the level data it
    // reads.
    const bool ok = unpacked && createGLTexture();
    delete[] bytes;
    // The level table points into the bytes just freed.
    for (gxPVRMipmap& level : mipmaps_) level = {nullptr, 0};
    if (!ok) {
        // Whether unpacking succeeded tells a driver refusal apart from a bad file in the log.
        gxLogUnusableFile(
            path, unpacked ? "the GL driver does not take its texture (its pixel format)" : kNoTexture);
        release();
        return false;
    }
    return true;
}

}  // namespace gx
