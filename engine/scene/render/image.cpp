#include "engine/scene/render/image.h"

// clang-format off
// jpeglib.h expects size_t and FILE to be declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <string>

#include "engine/base/configuration.h"
#include "engine/base/files/file_utils.h"
#include "engine/base/log.h"

namespace gx {

namespace {

constexpr int kMaxSizeField = 65535;
// Decoded RGBA bytes an image may need (8192 x 4096 pixels). A header is only a claim: a
// few hundred bytes can declare a gigabyte of pixels, so the claim is checked before decoding.
constexpr long long kMaxDecodedBytes = 128ll << 20;
// Pixels a file may declare per byte of itself. The best any of the formats does on real
// pictures is far below this (deflate stops near 1,000 bytes out per byte in, a quarter of that
// in RGBA pixels; a JPEG spends at least a bit per 8 x 8 block); the bundle's own images stay
// under a tenth of it. A file beyond it is a header that lies, and its decoder would spend
// seconds filling the pixels it does not have.
constexpr long long kMaxPixelsPerByte = 2048;
// Small images are not held to the ratio: a blank 256 x 256 picture is a legitimate 100 bytes.
constexpr long long kPixelsAlwaysAllowed = 256 * 256;

bool startsWith(const unsigned char* data, int length, const char* magic, int magicLength) {
    return length >= magicLength && std::memcmp(data, magic, magicLength) == 0;
}

bool isWebp(const unsigned char* data, int length) {
    return length >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

// `fileBytes` is the size of the whole encoded image the header came from.
bool sizeAcceptable(long width, long height, long long fileBytes) {
    int limit = GxImage::maxDecodedSize();
    if (width <= 0 || height <= 0 || width > limit || height > limit) return false;
    const long long pixels = static_cast<long long>(width) * height;
    if (pixels * 4 > kMaxDecodedBytes) {
        GxLog("an image declares %ld x %ld pixels, more than the %lld MiB an image may decode to", width,
              height, kMaxDecodedBytes >> 20);
        return false;
    }
    if (pixels > kPixelsAlwaysAllowed && pixels > fileBytes * kMaxPixelsPerByte) {
        GxLog(
            "an image of %lld bytes declares %ld x %ld pixels, more than %lld pixels per byte of file: "
            "its header does not match its data",
            fileBytes, width, height, kMaxPixelsPerByte);
        return false;
    }
    return true;
}

// libjpeg reports fatal errors through error_exit, which must not return.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Corrupt data is an error, not an image padded with grey where the data ran out or went
// wrong; other warnings (an unknown JFIF revision or Adobe transform) are not printed.
void jpegMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    switch (info->err->msg_code) {
        case JWRN_ARITH_BAD_CODE:
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_EXTRANEOUS_DATA:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_JPEG_EOF:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_BOGUS_ICC:
            std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
        default:
            break;
    }
}

// In-memory source for libtiff's client interface.
struct TiffSource {
    const unsigned char* data;
    toff_t length;
    toff_t offset;
};

tsize_t tiffRead(thandle_t handle, tdata_t buffer, tsize_t size) {
    auto* src = static_cast<TiffSource*>(handle);
    if (size < 0 || src->offset >= src->length) return 0;
    toff_t n = std::min<toff_t>(static_cast<toff_t>(size), src->length - src->offset);
    std::memcpy(buffer, src->data + src->offset, n);
    src->offset += n;
    return static_cast<tsize_t>(n);
}

tsize_t tiffWrite(thandle_t, tdata_t, tsize_t) {
    return 0;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto* src = static_cast<TiffSource*>(handle);
    toff_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? src->offset : src->length;
    src->offset = base + offset;
    return src->offset;
}

int tiffClose(thandle_t) {
    return 0;
}
toff_t tiffSize(thandle_t handle) {
    return static_cast<TiffSource*>(handle)->length;
}
int tiffMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void tiffUnmap(thandle_t, tdata_t, toff_t) {}

}  // namespace

GxImage::~GxImage() {
    delete[] data_;
}

int GxImage::maxDecodedSize() {
    int gpu = GxConfiguration::sharedConfiguration()->getMaxTextureSize();
    return gpu > 0 ? std::min(gpu, kMaxSizeField) : kMaxSizeField;
}

bool GxImage::initWithImageFile(const char* path, EImageFormat format) {
    GxFileUtils* files = GxFileUtils::sharedFileUtils();
    std::string fullPath = files->fullPathForFilename(path);
    unsigned long size = 0;
    unsigned char* bytes = files->getFileData(fullPath.c_str(), "rb", &size);
    if (!bytes || size == 0) {
        delete[] bytes;
        return false;
    }
    bool ok = size <= static_cast<unsigned long>(INT32_MAX) &&
              initWithImageData(bytes, static_cast<int>(size), format, 0, 0, 8);
    delete[] bytes;
    return ok;
}

bool GxImage::initWithImageData(const void* data, int length, EImageFormat format, int width, int height,
                                int bitsPerComponent) {
    if (!data || length <= 0) return false;
    if (format == kFmtWebp) return initWithWebpData(data, length);
    if (format == kFmtRawData) return initWithRawData(data, width, height, bitsPerComponent);
    return initWithPlatformData(static_cast<const unsigned char*>(data), length);
}

bool GxImage::initWithRawData(const void* pixels, int width, int height, int bitsPerComponent) {
    if (!pixels || width <= 0 || height <= 0 || width > kMaxSizeField || height > kMaxSizeField) return false;
    size_t bytes = static_cast<size_t>(width) * height * 4;
    data_ = new (std::nothrow) unsigned char[bytes];
    if (!data_) return false;
    std::memcpy(data_, pixels, bytes);
    width_ = static_cast<uint16_t>(width);
    height_ = static_cast<uint16_t>(height);
    bitsPerComponent_ = bitsPerComponent;
    hasAlpha_ = true;
    return true;
}

bool GxImage::initWithWebpData(const void* data, int length) {
    if (!data || length <= 0) return false;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (WebPGetFeatures(bytes, static_cast<size_t>(length), &config.input) != VP8_STATUS_OK) return false;
    int width = config.input.width;
    int height = config.input.height;
    if (!sizeAcceptable(width, height, length)) return false;

    size_t stride = static_cast<size_t>(width) * 4;
    size_t size = stride * height;
    data_ = new (std::nothrow) unsigned char[size];
    if (!data_) return false;
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = data_;
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = size;
    width_ = static_cast<uint16_t>(width);
    height_ = static_cast<uint16_t>(height);
    bitsPerComponent_ = 8;
    hasAlpha_ = true;
    if (WebPDecode(bytes, static_cast<size_t>(length), &config) != VP8_STATUS_OK) {
        delete[] data_;
        data_ = nullptr;
        width_ = height_ = 0;
        bitsPerComponent_ = 0;
        hasAlpha_ = false;
        return false;
    }
    return true;
}

bool GxImage::initWithPlatformData(const unsigned char* data, int length) {
    if (startsWith(data, length, "\x89PNG\r\n\x1a\n", 8)) return decodePng(data, length);
    if (startsWith(data, length, "\xff\xd8\xff", 3)) return decodeJpeg(data, length);
    if (startsWith(data, length, "II*\0", 4) || startsWith(data, length, "MM\0*", 4)) {
        return decodeTiff(data, length);
    }
    if (isWebp(data, length)) return initWithWebpData(data, length);
    return false;
}

void GxImage::adoptDecoded(unsigned char* pixels, int width, int height, bool alpha,
                           bool alreadyPremultiplied) {
    size_t n = static_cast<size_t>(width) * height;
    if (alpha && !alreadyPremultiplied) {
        for (size_t i = 0; i < n; ++i) {
            unsigned char* p = pixels + i * 4;
            unsigned a = p[3];
            for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>((p[c] * a + 127) / 255);
        }
    } else if (!alpha) {
        // Opaque images carry no transparency: the fourth byte always reads as opaque.
        for (size_t i = 0; i < n; ++i) pixels[i * 4 + 3] = 255;
    }
    data_ = pixels;
    width_ = static_cast<uint16_t>(width);
    height_ = static_cast<uint16_t>(height);
    bitsPerComponent_ = 8;
    hasAlpha_ = true;
    preMulti_ = alpha;
}

bool GxImage::decodePng(const unsigned char* data, int length) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, static_cast<size_t>(length))) return false;
    if (!sizeAcceptable(image.width, image.height, length)) {
        png_image_free(&image);
        return false;
    }
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    auto* pixels = new (std::nothrow) unsigned char[PNG_IMAGE_SIZE(image)];
    if (!pixels) {
        png_image_free(&image);
        return false;
    }
    if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) {
        delete[] pixels;
        return false;
    }
    adoptDecoded(pixels, static_cast<int>(image.width), static_cast<int>(image.height), alpha, false);
    return true;
}

bool GxImage::decodeJpeg(const unsigned char* data, int length) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpegErrorExit;
    error.mgr.emit_message = jpegMessage;
    // Only plain locals live across setjmp; `pixels` is volatile so a jump sees its last value.
    unsigned char* volatile pixels = nullptr;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        delete[] pixels;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        !sizeAcceptable(info.image_width, info.image_height, length)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    int width = static_cast<int>(info.output_width);
    int height = static_cast<int>(info.output_height);
    pixels = new (std::nothrow) unsigned char[static_cast<size_t>(width) * height * 4];
    if (!pixels || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        delete[] pixels;
        return false;
    }
    while (info.output_scanline < info.output_height) {
        // Decode each row into the back three quarters of its RGBA row, then spread it forward.
        unsigned char* row = pixels + static_cast<size_t>(info.output_scanline) * width * 4;
        JSAMPROW target = row + width;
        jpeg_read_scanlines(&info, &target, 1);
        for (int x = 0; x < width; ++x) {
            unsigned char r = row[width + x * 3], g = row[width + x * 3 + 1], b = row[width + x * 3 + 2];
            row[x * 4] = r;
            row[x * 4 + 1] = g;
            row[x * 4 + 2] = b;
            row[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    adoptDecoded(pixels, width, height, false, false);
    return true;
}

bool GxImage::decodeTiff(const unsigned char* data, int length) {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TiffSource source{data, static_cast<toff_t>(length), 0};
    TIFF* tif = TIFFClientOpen("memory", "rm", &source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize,
                               tiffMap, tiffUnmap);
    if (!tif) return false;
    uint32_t width = 0, height = 0;
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    if (!sizeAcceptable(width, height, length)) {
        TIFFClose(tif);
        return false;
    }
    size_t n = static_cast<size_t>(width) * height;
    auto* raster = new (std::nothrow) uint32_t[n];
    if (!raster) {
        TIFFClose(tif);
        return false;
    }
    int ok = TIFFReadRGBAImageOriented(tif, width, height, raster, ORIENTATION_TOPLEFT, 0);
    TIFFClose(tif);
    if (!ok) {
        delete[] raster;
        return false;
    }
    auto* pixels = new (std::nothrow) unsigned char[n * 4];
    if (!pixels) {
        delete[] raster;
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        pixels[i * 4] = static_cast<unsigned char>(TIFFGetR(raster[i]));
        pixels[i * 4 + 1] = static_cast<unsigned char>(TIFFGetG(raster[i]));
        pixels[i * 4 + 2] = static_cast<unsigned char>(TIFFGetB(raster[i]));
        pixels[i * 4 + 3] = static_cast<unsigned char>(TIFFGetA(raster[i]));
    }
    delete[] raster;
    // libtiff's RGBA reader hands out alpha already associated (premultiplied).
    adoptDecoded(pixels, static_cast<int>(width), static_cast<int>(height), extraCount > 0, true);
    return true;
}

}  // namespace gx
