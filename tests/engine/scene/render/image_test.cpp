#include "engine/scene/render/image.h"

#include <gtest/gtest.h>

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

Pixels premultiplied(const Pixels& straight) {
    Pixels out = straight;
    for (size_t i = 0; i < out.size(); i += 4) {
        for (int c = 0; c < 3; ++c) out[i + c] = static_cast<uint8_t>((out[i + c] * out[i + 3] + 127) / 255);
    }
    return out;
}

Pixels opaque(const Pixels& straight) {
    Pixels out = straight;
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

Pixels bytesOf(const GxImage& image) {
    const unsigned char* data = image.getData();
    return Pixels(data, data + image.getWidth() * image.getHeight() * 4);
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("KRULLEX4_RESOURCES", (temp.path() + "/bundle").c_str(), 1); }
    void TearDown() override {
        if (image) image->release();
        GxConfiguration::purgeConfiguration();
        GxFileUtils::purgeFileUtils();
        GxPoolManager::purgePoolManager();
    }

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
    EXPECT_FALSE(raw.initWithRawData(row.data(), 65536, 1, 8));
}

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

}  // namespace
}  // namespace gx
