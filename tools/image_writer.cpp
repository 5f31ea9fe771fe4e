/*
 * Encodes straight RGBA pixel buffers into PNG, JPEG, TIFF and WebP files returned as strings.
 * Each writer first checks the size with sizeOk and returns an empty string when that check or the
 * encoder fails. The RGB paths copy the pixels through dropAlpha because they need packed
 * three-byte pixels. PNG, JPEG and WebP encode in memory; TIFF goes through a temporary file that
 * is read back and then removed.
 */
#include "tools/image_writer.h"

// clang-format off
// jpeglib.h expects size_t and FILE to be declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kxtools {

namespace {

Pixels dropAlpha(int width, int height, const Pixels& rgba) {
    Pixels rgb;
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    // Keeps the first three bytes of each four and stops after width * height pixels, so extra
    // input bytes are ignored: a 2 x 1 image given 8 bytes yields 6.
    for (size_t i = 0; i + 3 < rgba.size() && rgb.size() < static_cast<size_t>(width) * height * 3; i += 4) {
        rgb.insert(rgb.end(), rgba.begin() + i, rgba.begin() + i + 3);
    }
    return rgb;
}

bool sizeOk(int width, int height, const Pixels& rgba) {
    // Zero or negative sizes, and buffers shorter than width * height * 4 bytes, are refused;
    // longer buffers pass.
    return width > 0 && height > 0 && rgba.size() >= static_cast<size_t>(width) * height * 4;
}

}  // namespace

std::string pngFile(int width, int height, const Pixels& rgba, bool alpha) {
    if (!sizeOk(width, height, rgba)) return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    Pixels source = alpha ? rgba : dropAlpha(width, height, rgba);
    png_alloc_size_t size = 0;
    // The first call, with no buffer, only reports the size needed; the second writes into a
    // string of that size and sets size to the bytes used.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, source.data(), 0, nullptr)) return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, source.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

std::string jpegFile(int width, int height, const Pixels& rgba, int quality) {
    if (!sizeOk(width, height, rgba)) return {};
    Pixels rgb = dropAlpha(width, height, rgba);
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates `buffer` and grows it as needed; it is released with free after its bytes
    // are copied into the string.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows go in one at a time, top row first, each width * 3 bytes long in the RGB copy.
        JSAMPROW row = rgb.data() + static_cast<size_t>(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

std::string tiffFile(int width, int height, const Pixels& rgba, bool alpha) {
    if (!sizeOk(width, height, rgba)) return {};
    // libtiff writes to a named file here, so mkstemp creates a unique file; its descriptor is
    // closed at once and TIFFOpen reopens the file by name.
    char path[] = "/tmp/kxtools-tiff-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    std::string out;
    TIFF* tif = TIFFOpen(path, "w");
    if (tif) {
        int channels = alpha ? 4 : 3;
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(height));
        if (alpha) {
            uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        Pixels source = alpha ? rgba : dropAlpha(width, height, rgba);
        bool ok = true;
        for (int y = 0; y < height && ok; ++y) {
            // Each row is width * channels bytes, 4 with alpha and 3 without, matching the source
            // chosen above; a failed row stops the loop and leaves the result empty.
            ok = TIFFWriteScanline(tif, source.data() + static_cast<size_t>(y) * width * channels,
                                   static_cast<uint32_t>(y), 0) == 1;
        }
        TIFFClose(tif);
        if (ok) {
            std::ifstream in(path, std::ios::binary);
            out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    // Once mkstemp has succeeded, the temporary file is removed on every path, including when
    // TIFFOpen fails.
    unlink(path);
    return out;
}

std::string webpFile(int width, int height, const Pixels& rgba) {
    if (!sizeOk(width, height, rgba)) return {};
    WebPConfig config;
    if (!WebPConfigInit(&config)) return {};
    config.lossless = 1;
    config.exact = 1;  // keep the colour of fully transparent pixels
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return {};
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    std::string out;
    // The import stride is width * 4, which reads exactly width * height pixels; the encoder
    // streams its output into the memory writer, and those bytes are copied before both are freed.
    if (WebPPictureImportRGBA(&picture, rgba.data(), width * 4) && WebPEncode(&config, &picture)) {
        out.assign(reinterpret_cast<char*>(writer.mem), writer.size);
    }
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
    return out;
}

}  // namespace kxtools
