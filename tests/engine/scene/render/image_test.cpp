/*
 * Checks that GxImage decodes PNG, TIFF, WebP and JPEG bytes, copies raw pixels, loads files
 * through the resource search path and renders text into images. The kxtools writers build each
 * encoded file in memory from a small known pixel array. The decoded buffer is then compared byte
 * for byte against that array, premultiplied or with alpha forced opaque as each case expects.
 * Several tests patch header fields of valid files to claim sizes the file cannot back, and
 * require decoding to fail with no pixel buffer left behind. Each test resolves resources under a
 * temp bundle, and the configuration, file utils and pool singletons are purged afterwards.
 */
#include "engine/scene/render/image.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/configuration.h"
#include "engine/base/files/file_utils.h"
#include "tests/support/temp_dir.h"
#include "tools/image_writer.h"

namespace gx {
namespace {

using kxtools::Pixels;

// 3 x 2: opaque red, half-transparent green, transparent blue; then grey, white at alpha 64,
// and black.
const Pixels kPixels = {255, 0,   0,   255, 0,   200, 0,   128, 0, 0, 255, 0,
                        100, 100, 100, 255, 255, 255, 255, 64,  0, 0, 0,   255};

// Rounds each colour channel to the nearest c * a / 255, since adding 127 before the integer
// divide rounds. Green 200 at alpha 128 gives (25600 + 127) / 255 = 100, and any channel at alpha
// 0 becomes 0.
Pixels premultiplied(const Pixels& straight) {
    Pixels out = straight;
    for (size_t i = 0; i < out.size(); i += 4) {
        for (int c = 0; c < 3; ++c) out[i + c] = static_cast<uint8_t>((out[i + c] * out[i + 3] + 127) / 255);
    }
    return out;
}

// Keeps the straight colours and sets every alpha byte to 255, matching how a file written without
// alpha decodes.
Pixels opaque(const Pixels& straight) {
    Pixels out = straight;
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

// Copies width * height * 4 bytes, which relies on the decoded buffer being 8-bit RGBA, as every
// case here asserts.
Pixels bytesOf(const GxImage& image) {
    const unsigned char* data = image.getData();
    return Pixels(data, data + image.getWidth() * image.getHeight() * 4);
}

class ImageTest : public ::testing::Test {
protected:
    // Points the resource root at temp/bundle, so tests can place files and fonts there by bare
    // name.
    void SetUp() override { ::setenv("KRULLEX4_RESOURCES", (temp.path() + "/bundle").c_str(), 1); }
    // Releases the last decoded image, then purges the configuration, file utils and pool manager
    // so the next test does not start with this one's cached state.
    void TearDown() override {
        if (image) image->release();
        GxConfiguration::purgeConfiguration();
        GxFileUtils::purgeFileUtils();
        GxPoolManager::purgePoolManager();
    }

    // Each call replaces the fixture image with a fresh GxImage, so after a failed decode the
    // tests can check that this new image holds no data. The default kFmtUnKnown leaves the format
    // to the bytes.
    bool decode(const std::string& bytes, GxImage::EImageFormat format = GxImage::kFmtUnKnown) {
        if (image) image->release();
        image = new GxImage();
        return image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), format);
    }

    kxtest::TempDir temp;
    GxImage* image = nullptr;
};

TEST_F(ImageTest, DecodersYieldTopDownRGBAWithAlphaPremultipliedWhereTheFileHasIt) {
    struct Case {
        const char* name;
        std::string file;
        GxImage::EImageFormat format;
        Pixels expected;
        bool preMulti;
    };
    // Files written with alpha decode premultiplied and flagged as such. Opaque files decode with
    // alpha 255 and are not flagged. hasAlpha is true in every case because the output is RGBA.
    const Case cases[] = {
        {"png with alpha", kxtools::pngFile(3, 2, kPixels), GxImage::kFmtPng, premultiplied(kPixels), true},
        {"opaque png", kxtools::pngFile(3, 2, kPixels, false), GxImage::kFmtPng, opaque(kPixels), false},
        {"tiff with alpha", kxtools::tiffFile(3, 2, kPixels), GxImage::kFmtTiff, premultiplied(kPixels),
         true},
        {"opaque tiff", kxtools::tiffFile(3, 2, kPixels, false), GxImage::kFmtTiff, opaque(kPixels), false},
        // The WebP path keeps straight alpha.
        {"webp", kxtools::webpFile(3, 2, kPixels), GxImage::kFmtWebp, kPixels, false},
        // Decoding goes by content, whatever code the caller passes.
        {"png passed as jpeg", kxtools::pngFile(3, 2, kPixels), GxImage::kFmtJpg, premultiplied(kPixels),
         true},
        {"tiff passed as unknown", kxtools::tiffFile(3, 2, kPixels), GxImage::kFmtUnKnown,
         premultiplied(kPixels), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        ASSERT_TRUE(decode(c.file, c.format));
        EXPECT_EQ(image->getWidth(), 3);
        EXPECT_EQ(image->getHeight(), 2);
        EXPECT_EQ(image->getBitsPerComponent(), 8);
        EXPECT_TRUE(image->hasAlpha());
        EXPECT_EQ(image->isPremultipliedAlpha(), c.preMulti);
        EXPECT_EQ(bytesOf(*image), c.expected);
    }
}

TEST_F(ImageTest, JpegIsOpaqueAndNotPremultiplied) {
    Pixels flat;
    // Every pixel is (200, 40, 90, 30). JPEG drops the 30, so alpha reads back 255, and lossy
    // coding may move the colours by up to the tolerance of 4.
    for (int i = 0; i < 16 * 8; ++i) flat.insert(flat.end(), {200, 40, 90, 30});
    ASSERT_TRUE(decode(kxtools::jpegFile(16, 8, flat), GxImage::kFmtJpg));
    EXPECT_EQ(image->getWidth(), 16);
    EXPECT_EQ(image->getHeight(), 8);
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_FALSE(image->isPremultipliedAlpha());
    Pixels got = bytesOf(*image);
    for (size_t i = 0; i < got.size(); i += 4) {
        ASSERT_NEAR(got[i], 200, 4);
        ASSERT_NEAR(got[i + 1], 40, 4);
        ASSERT_NEAR(got[i + 2], 90, 4);
        ASSERT_EQ(got[i + 3], 255);
    }
}

TEST_F(ImageTest, RawDataIsCopiedAsGiven) {
    image = new GxImage();
    ASSERT_TRUE(image->initWithImageData(kPixels.data(), static_cast<int>(kPixels.size()),
                                         GxImage::kFmtRawData, 3, 2, 8));
    EXPECT_EQ(bytesOf(*image), kPixels);
    // The image must own a copy rather than point at the caller's buffer.
    EXPECT_NE(image->getData(), kPixels.data());
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_FALSE(image->isPremultipliedAlpha());
}

TEST_F(ImageTest, BadInputFailsAndLeavesNoPixels) {
    std::string png = kxtools::pngFile(3, 2, kPixels);
    std::string webp = kxtools::webpFile(3, 2, kPixels);
    struct Case {
        const char* name;
        const void* data;
        int length;
        GxImage::EImageFormat format;
        int width, height;
    };
    // Covers null or empty input, raw data with a zero dimension, bytes with no known signature
    // and files cut short. It also covers PNG bytes passed as WebP, which fail, unlike the PNG
    // passed as JPEG above, which decodes.
    const Case cases[] = {
        {"null data", nullptr, 10, GxImage::kFmtPng, 0, 0},
        {"zero length", png.data(), 0, GxImage::kFmtPng, 0, 0},
        {"raw with zero width", kPixels.data(), 24, GxImage::kFmtRawData, 0, 2},
        {"raw with zero height", kPixels.data(), 24, GxImage::kFmtRawData, 3, 0},
        {"unknown bytes", "not an image at all", 19, GxImage::kFmtUnKnown, 0, 0},
        {"truncated png", png.data(), static_cast<int>(png.size()) - 20, GxImage::kFmtPng, 0, 0},
        {"truncated webp", webp.data(), static_cast<int>(webp.size()) - 8, GxImage::kFmtWebp, 0, 0},
        {"png passed as webp", png.data(), static_cast<int>(png.size()), GxImage::kFmtWebp, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stack image per case, so no state from an earlier case can hide a failure.
        GxImage fresh;
        EXPECT_FALSE(fresh.initWithImageData(c.data, c.length, c.format, c.width, c.height, 8));
        EXPECT_EQ(fresh.getData(), nullptr);
    }
}

TEST_F(ImageTest, SizesBeyondSixteenBitsAreRejectedBeforeDecoding) {
    // 65536 pixels wide would wrap the 16-bit width to 0 over a 256 KiB buffer.
    Pixels row(65536 * 4, 255);
    EXPECT_FALSE(decode(kxtools::pngFile(65536, 1, row)));
    EXPECT_EQ(image->getData(), nullptr);
    GxImage raw;
    // The raw path refuses width 65536 as well, even though the buffer holds exactly 65536 * 4
    // bytes.
    EXPECT_FALSE(raw.initWithRawData(row.data(), 65536, 1, 8));
}

// A JPEG's header is only a claim: a file that ends early fails instead of decoding as grey to
// its declared size, and a declared size beyond the memory cap is refused before any decoding.
TEST_F(ImageTest, JpegThatEndsEarlyOrDeclaresTooManyPixelsIsRefused) {
    Pixels noise;
    uint32_t seed = 12345;
    // A fixed-seed linear congruential sequence gives the same noise on every run. Noise
    // compresses poorly, so the scan is long and halving it cuts real data.
    for (int i = 0; i < 64 * 64 * 4; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise.push_back(static_cast<uint8_t>(seed >> 24));
    }
    const std::string whole = kxtools::jpegFile(64, 64, noise);
    ASSERT_TRUE(decode(whole));
    // 0xFFC0 marks the baseline frame header and 0xFFDA the start of scan; the patches below use
    // offsets from these.
    const size_t sof = whole.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    const size_t scan = whole.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);

    // Keeps every header and the first half of the bytes that follow the scan marker.
    std::string truncated = whole.substr(0, scan + (whole.size() - scan) / 2);
    EXPECT_FALSE(decode(truncated));
    EXPECT_EQ(image->getData(), nullptr);

    // 16384 x 16384 declared in a file of a few hundred bytes: a gigabyte of pixels.
    std::string huge = whole.substr(0, scan + 40);
    // After the marker, the frame header holds a 2-byte length and a 1-byte precision, so the
    // height is at sof + 5 and the width at sof + 7, both big-endian. Writing 0x40 0x00 makes each
    // one 16384.
    huge[sof + 5] = huge[sof + 7] = '\x40';
    huge[sof + 6] = huge[sof + 8] = '\x00';
    EXPECT_FALSE(decode(huge));
    EXPECT_EQ(image->getData(), nullptr);
}

// A JPEG scan with a marker inside it makes libjpeg warn of corrupt data and fill the rest with
// grey; such a file is refused like one that ends early.
TEST_F(ImageTest, JpegWithCorruptDataIsRefused) {
    Pixels noise;
    uint32_t seed = 777;
    for (int i = 0; i < 64 * 64 * 4; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise.push_back(static_cast<uint8_t>(seed >> 24));
    }
    const std::string whole = kxtools::jpegFile(64, 64, noise);
    ASSERT_TRUE(decode(whole));
    const size_t scan = whole.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    // Halfway into the data after the scan marker. Overwriting two bytes here with a marker
    // corrupts the scan while keeping the file length.
    const size_t middle = scan + (whole.size() - scan) / 2;
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string endInScan = whole;
    // 0xFFD9 is the end-of-image marker and 0xFFD3 a restart marker.
    endInScan.replace(middle, 2, "\xff\xd9");
    std::string restartInScan = whole;
    restartInScan.replace(middle, 2, "\xff\xd3");
    const Case cases[] = {
        {"end of image inside the scan (premature end of data segment)", endInScan},
        {"restart marker in a file without restarts", restartInScan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decode(c.bytes));
        EXPECT_EQ(image->getData(), nullptr);
    }
}

// A header is a claim the file must be able to keep: 4096 x 8192 pixels (within the memory cap)
// from a few hundred bytes is refused in every format before anything is decoded, while a blank
// picture of a quarter of a million pixels, which real encoders squeeze hard, still decodes.
TEST_F(ImageTest, ASizeOutOfAllProportionToTheFileIsRefused) {
    // putBig16 writes the low 16 bits of v high byte first; putBig32 writes the high half, then
    // the low half, the same way.
    auto putBig16 = [](std::string* s, size_t at, unsigned v) {
        (*s)[at] = static_cast<char>(v >> 8);
        (*s)[at + 1] = static_cast<char>(v & 0xff);
    };
    auto putBig32 = [&](std::string* s, size_t at, unsigned v) {
        putBig16(s, at, v >> 16);
        putBig16(s, at + 2, v & 0xffff);
    };
    Pixels tile(8 * 8 * 4, 200);
    // PNG: width and height are the first fields of IHDR (bytes 16 and 20).
    std::string png = kxtools::pngFile(8, 8, tile);
    // 4096 x 8192 is 33554432 pixels, 128 MiB of RGBA, claimed by a file that must stay under 2000
    // bytes.
    putBig32(&png, 16, 4096);
    putBig32(&png, 20, 8192);
    // JPEG: the frame header holds height, then width, after its length and precision.
    std::string jpeg = kxtools::jpegFile(8, 8, tile);
    const size_t sof = jpeg.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    putBig16(&jpeg, sof + 5, 8192);
    putBig16(&jpeg, sof + 7, 4096);
    // TIFF (little-endian): the first directory's ImageWidth (256) and ImageLength (257).
    std::string tiff = kxtools::tiffFile(8, 8, tile);
    ASSERT_EQ(tiff.compare(0, 2, "II"), 0);
    // In a little-endian TIFF, bytes 4..7 give the offset of the first directory, whose first two
    // bytes count its 12-byte entries.
    const uint32_t ifd = static_cast<uint8_t>(tiff[4]) | static_cast<uint8_t>(tiff[5]) << 8 |
                         static_cast<uint8_t>(tiff[6]) << 16 |
                         static_cast<uint32_t>(static_cast<uint8_t>(tiff[7])) << 24;
    const int entries = static_cast<uint8_t>(tiff[ifd]) | static_cast<uint8_t>(tiff[ifd + 1]) << 8;
    for (int i = 0; i < entries; ++i) {
        // Each entry is tag (2), type (2), count (4) and value (4). A SHORT value sits in bytes
        // 8..9, so 4096 becomes 0x00 0x10. A LONG, type 4, also needs bytes 10..11 cleared.
        const size_t e = ifd + 2 + 12 * i;
        const int tag = static_cast<uint8_t>(tiff[e]) | static_cast<uint8_t>(tiff[e + 1]) << 8;
        const int type = static_cast<uint8_t>(tiff[e + 2]);
        if (tag != 256 && tag != 257) continue;
        const unsigned v = tag == 256 ? 4096 : 8192;
        tiff[e + 8] = static_cast<char>(v & 0xff);
        tiff[e + 9] = static_cast<char>(v >> 8);
        if (type == 4) tiff[e + 10] = tiff[e + 11] = 0;
    }
    // WebP lossless: 14-bit width-1 and height-1 packed after the 0x2f signature at byte 20.
    std::string webp = kxtools::webpFile(8, 8, tile);
    ASSERT_EQ(webp.compare(12, 4, "VP8L"), 0);
    // Width - 1 goes in the low 14 bits and height - 1 in the next 14. The top 4 bits keep byte
    // 24's high nibble, and the result is written back little-endian over bytes 21..24.
    const uint32_t sizes = (4096u - 1) | (8192u - 1) << 14 | (static_cast<uint8_t>(webp[24]) & 0xf0u) << 24;
    for (int i = 0; i < 4; ++i) webp[21 + i] = static_cast<char>(sizes >> (8 * i));

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case lies[] = {{"png", png}, {"jpeg", jpeg}, {"tiff", tiff}, {"webp", webp}};
    for (const Case& c : lies) {
        SCOPED_TRACE(c.name);
        // The file stays small while its header claims a large image, which is the mismatch being
        // tested.
        ASSERT_LT(c.bytes.size(), 2000u);
        EXPECT_FALSE(decode(c.bytes));
        EXPECT_EQ(image->getData(), nullptr);
    }

    // A blank 512 x 512 picture is 262144 pixels yet encodes to a small file. It must still
    // decode, so the size check has to accept files that real encoders compress hard.
    const Pixels blank(512 * 512 * 4, 0);
    const Case truths[] = {{"png", kxtools::pngFile(512, 512, blank)},
                           {"jpeg", kxtools::jpegFile(512, 512, blank)},
                           {"tiff", kxtools::tiffFile(512, 512, blank)}};
    for (const Case& c : truths) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(decode(c.bytes));
        EXPECT_EQ(image->getWidth(), 512);
    }
}

// The bare name resolves against the bundle set up in SetUp; a missing file and an empty file both
// fail.
TEST_F(ImageTest, ReadsFilesThroughTheSearchPaths) {
    temp.write("bundle/pic.png", kxtools::pngFile(3, 2, kPixels));
    image = new GxImage();
    ASSERT_TRUE(image->initWithImageFile("pic.png", GxImage::kFmtPng));
    EXPECT_EQ(bytesOf(*image), premultiplied(kPixels));

    GxImage missing;
    EXPECT_FALSE(missing.initWithImageFile("absent.png", GxImage::kFmtPng));
    temp.write("bundle/empty.png", "");
    GxImage empty;
    EXPECT_FALSE(empty.initWithImageFile("empty.png", GxImage::kFmtPng));
}

// Text images: ink is any pixel with alpha.
struct Ink {
    // Starts inverted, so the first inked pixel sets all four bounds; right still at -1 means the
    // image has no ink.
    int left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
};

Ink inkOf(const GxImage& image) {
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            // Pixel (x, y) of the top-down RGBA buffer; only its alpha byte decides whether it is
            // ink.
            if (image.getData()[(y * image.getWidth() + x) * 4 + 3] == 0) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

class TextImageTest : public ImageTest {
protected:
    // Zero width and height let the image size itself to the text. 0x11 is the alignment the first
    // placement case treats as top-left.
    struct Options {
        int width = 0, height = 0, alignment = 0x11;
        const char* font = "sans-serif";
        bool shadow = false;
        float shadowX = 0, shadowY = 0;
        bool stroke = false;
        float strokeSize = 0;
    };
    GxImage* text(const char* string, const Options& o) {
        auto* image = new GxImage();
        own_.push_back(image);
        // Font size 20. The 1, 0, 0 after it is the red fill, and the 0, 0, 1 before the stroke
        // size is the blue stroke that the later checks look for.
        bool ok = image->initWithStringShadowStroke(string, o.width, o.height, o.alignment, o.font, 20, 1, 0,
                                                    0, o.shadow, o.shadowX, o.shadowY, 1, 0, o.stroke, 0, 0,
                                                    1, o.strokeSize);
        // A failed image is still kept in own_, so teardown releases it too.
        return ok ? image : nullptr;
    }
    void TearDown() override {
        // Every image text() made is released before the base teardown purges the singletons.
        for (GxImage* image : own_) image->release();
        ImageTest::TearDown();
    }
    std::vector<GxImage*> own_;
};

TEST_F(TextImageTest, LinesStackAndTheWidestSetsTheWidth) {
    GxImage* wide = text("WWWWWW", {});
    GxImage* narrow = text("i", {});
    GxImage* both = text("i\nWWWWWW", {});
    ASSERT_TRUE(wide && narrow && both);
    EXPECT_GT(wide->getWidth(), narrow->getWidth());
    EXPECT_EQ(both->getWidth(), wide->getWidth());
    // Two lines take exactly twice the height of one line of capitals, so the line height does not
    // depend on which glyphs appear.
    EXPECT_EQ(both->getHeight(), 2 * wide->getHeight());
    EXPECT_TRUE(both->isPremultipliedAlpha());
    EXPECT_TRUE(both->hasAlpha());
    // Filled in premultiplied red.
    Ink ink = inkOf(*wide);
    ASSERT_GE(ink.right, 0);
    // With premultiplied red fill, red equals alpha at every pixel, edges included, and green and
    // blue stay zero.
    for (int i = 0; i < wide->getWidth() * wide->getHeight(); ++i) {
        const unsigned char* p = wide->getData() + i * 4;
        ASSERT_EQ(p[0], p[3]);
        ASSERT_EQ(p[1], 0);
        ASSERT_EQ(p[2], 0);
    }
}

TEST_F(TextImageTest, ConstraintsSetTheSizeWrapAndPlaceTheText) {
    GxImage* line = text("Hi", {});
    ASSERT_NE(line, nullptr);
    int lineHeight = line->getHeight();
    struct Case {
        int alignment;
        int startH;
        int column;  // 0 left, 1 centre, 2 right third of the box
    };
    // Vertical starts are 0 at the top, (100 - lineHeight) / 2 centred and 100 - lineHeight at the
    // bottom. A 24-pixel line would start at 0, 38 or 76.
    const Case cases[] = {{0x11, 0, 0}, {0x33, (100 - lineHeight) / 2, 1}, {0x22, 100 - lineHeight, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        Options o;
        o.width = 200, o.height = 100, o.alignment = c.alignment;
        GxImage* boxed = text("Hi", o);
        ASSERT_NE(boxed, nullptr);
        EXPECT_EQ(boxed->getWidth(), 200);
        EXPECT_EQ(boxed->getHeight(), 100);
        Ink ink = inkOf(*boxed);
        EXPECT_GE(ink.top, c.startH);
        EXPECT_LT(ink.bottom, c.startH + lineHeight);
        // Ink must lie in its third of the 200-pixel box with 2 pixels of slack; for the centre
        // column that is 64..135.
        EXPECT_GE(ink.left, c.column * 200 / 3 - 2);
        EXPECT_LE(ink.right, (c.column + 1) * 200 / 3 + 2);
    }
    // Words wrap at the constraint width into more lines.
    Options narrow;
    narrow.width = 60;
    GxImage* wrapped = text("one two three four", narrow);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->getWidth(), 60);
    // The image keeps the constraint width of 60 and grows downward instead, to at least three
    // lines.
    EXPECT_GE(wrapped->getHeight(), 3 * lineHeight);
}

TEST_F(TextImageTest, StrokeAndShadowPadTheImage) {
    GxImage* plain = text("Hi", {});
    Options stroked;
    stroked.stroke = true, stroked.strokeSize = 2.5f;
    GxImage* withStroke = text("Hi", stroked);
    Options shadowed = stroked;
    shadowed.shadow = true, shadowed.shadowX = 4, shadowed.shadowY = -2;
    GxImage* withShadow = text("Hi", shadowed);
    ASSERT_TRUE(plain && withStroke && withShadow);
    // A 2.5 stroke adds 3 to each side length. Adding the shadow makes the width grow by its x
    // offset of 4, while the height stays at the stroke's 3.
    EXPECT_EQ(withStroke->getWidth(), plain->getWidth() + 3);
    EXPECT_EQ(withStroke->getHeight(), plain->getHeight() + 3);
    EXPECT_EQ(withShadow->getWidth(), plain->getWidth() + 4);
    EXPECT_EQ(withShadow->getHeight(), plain->getHeight() + 3);
    // The shadow falls right and down, where the stroke alone leaves nothing.
    EXPECT_GT(inkOf(*withShadow).right, inkOf(*withStroke).right);
    // Stroke in blue around red fill.
    bool blue = false;
    for (int i = 0; i < withStroke->getWidth() * withStroke->getHeight(); ++i) {
        // The fill has no blue, so any blue byte above 200 must come from the stroke.
        blue = blue || withStroke->getData()[i * 4 + 2] > 200;
    }
    EXPECT_TRUE(blue);
}

TEST_F(TextImageTest, FontsAreFoundByBareNameBundleFirst) {
    // A monospaced font dropped into the bundle under its own name makes i and W equally wide.
    FcInit();
    // Asks fontconfig for the file behind the system monospace family, then copies it into the
    // bundle as GameMono.ttf.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("monospace"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    ASSERT_TRUE(match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch);
    temp.write("bundle/GameMono.ttf", kxtest::readFile(reinterpret_cast<char*>(file)));
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);

    Options mono;
    mono.font = "fonts/GameMono.ttf";  // folder and extension are dropped
    GxImage* is = text("iiii", mono);
    GxImage* ws = text("WWWW", mono);
    ASSERT_TRUE(is && ws);
    // Four i's and four W's are only equally wide in a monospaced font, which shows the bundle
    // font was the one used.
    EXPECT_EQ(is->getWidth(), ws->getWidth());

    // An unknown name falls back to the system font instead of failing.
    Options unknown;
    unknown.font = "art/NoSuchFontAnywhere.ttf";
    EXPECT_NE(text("abc", unknown), nullptr);
    EXPECT_EQ(text(nullptr, {}), nullptr);
    // Right-to-left text is shaped and drawn.
    GxImage* hebrew = text("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d abc", {});
    ASSERT_NE(hebrew, nullptr);
    EXPECT_GE(inkOf(*hebrew).right, 0);
}

}  // namespace
}  // namespace gx
