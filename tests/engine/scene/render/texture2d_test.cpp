/*
 * Checks that GxTexture2D uploads and draws images and raw buffers in every pixel format, and
 * keeps its sizes, flags, GL state and ownership right. Each test builds images and textures
 * through the fixture, which keeps every object it makes and releases them after the test. The
 * test draws a texture with the base fixture's drawTexelsAtOrigin and reads pixels back with
 * texel, then compares them with the bytes that sampled predicts. The default alpha pixel format
 * is class-wide state, so a setDefaultAlphaPixelFormat call affects every texture made after it.
 */
#include "engine/scene/render/texture2d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/render/image.h"
#include "tests/engine/scene/render/texture_fixture.h"
#include "tools/image_writer.h"

namespace gx {
namespace {

using kxtest::Rgba;
using kxtools::Pixels;

// Straight-alpha 3 x 2 pixels whose low bits matter for every 16-bit packing.
const Pixels kPixels = {0x12, 0x34, 0x56, 0x78, 255,  0,    0,    255,  0,   255, 0,   255,
                        0,    0,    255,  255,  0xF0, 0x80, 0x08, 0x80, 255, 255, 255, 0};

// Scales a value of `bits` width up to 0..255 with rounding, by adding half the divisor before the
// division. For 5 bits, 0x12 >> 3 = 2 gives (510 + 15) / 31 = 16, and 31 gives 7920 / 31 = 255.
uint8_t expand(unsigned value, int bits) {
    return static_cast<uint8_t>((value * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
}

// What sampling a texture of `format` made from `p` (r, g, b, a bytes) returns.
Rgba sampled(GxTexturePixelFormat format, const uint8_t* p) {
    // Truncates each channel to the format's width and expands it back, so the expected colour
    // matches what the GPU returns. For RGB565, green 0x34 >> 2 = 13 becomes (3315 + 31) / 63 =
    // 53. A8 keeps only alpha over black, and the default case covers RGBA8888 unchanged.
    switch (format) {
        case kGxTexturePixelFormat_RGB888:
            return {p[0], p[1], p[2], 255};
        case kGxTexturePixelFormat_RGB565:
            return {expand(p[0] >> 3, 5), expand(p[1] >> 2, 6), expand(p[2] >> 3, 5), 255};
        case kGxTexturePixelFormat_A8:
            return {0, 0, 0, p[3]};
        case kGxTexturePixelFormat_RGBA4444:
            return {expand(p[0] >> 4, 4), expand(p[1] >> 4, 4), expand(p[2] >> 4, 4), expand(p[3] >> 4, 4)};
        case kGxTexturePixelFormat_RGB5A1:
            return {expand(p[0] >> 3, 5), expand(p[1] >> 3, 5), expand(p[2] >> 3, 5), expand(p[3] >> 7, 1)};
        default:
            return {p[0], p[1], p[2], p[3]};
    }
}

// Every image or texture made through rawImage or texture is pushed into own_. TearDown releases
// them before the base fixture's own teardown runs, so tests never release these objects
// themselves.
class Texture2DTest : public kxtest::TextureTest {
protected:
    void TearDown() override {
        for (GxObject* object : own_) object->release();
        own_.clear();
        kxtest::TextureTest::TearDown();
    }

    // Wraps `pixels` as 8-bit RGBA data, so the vector must hold width * height * 4 bytes.
    GxImage* rawImage(const Pixels& pixels, int width, int height) {
        auto* image = new GxImage();
        own_.push_back(image);
        EXPECT_TRUE(image->initWithRawData(pixels.data(), width, height, 8));
        return image;
    }
    GxTexture2D* texture() {
        auto* t = new GxTexture2D();
        own_.push_back(t);
        return t;
    }

    std::vector<GxObject*> own_;
};

// One image feeds every format. Texel i sits at x = i % 3, y = i / 3 of the 3-wide grid, and each
// channel may differ by 1 from the prediction.
TEST_F(Texture2DTest, EveryImageFormatUploadsAndSamplesItsConvertedPixels) {
    const GxTexturePixelFormat formats[] = {kGxTexturePixelFormat_RGBA8888, kGxTexturePixelFormat_RGB888,
                                            kGxTexturePixelFormat_RGB565,   kGxTexturePixelFormat_A8,
                                            kGxTexturePixelFormat_RGBA4444, kGxTexturePixelFormat_RGB5A1};
    GxImage* image = rawImage(kPixels, 3, 2);
    for (GxTexturePixelFormat format : formats) {
        SCOPED_TRACE(format);
        GxTexture2D::setDefaultAlphaPixelFormat(format);
        GxTexture2D* t = texture();
        ASSERT_TRUE(t->initWithImage(image));
        EXPECT_EQ(t->getPixelFormat(), format);
        EXPECT_NE(t->getName(), 0u);
        EXPECT_EQ(t->getPixelsWide(), 3u);
        EXPECT_EQ(t->getPixelsHigh(), 2u);
        gl().clear(0, 0, 0, 0);
        drawTexelsAtOrigin(t);
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(kxtest::nearColor(texel(i % 3, i / 3), sampled(format, &kPixels[i * 4]), 1))
                << "texel " << i << ": " << texel(i % 3, i / 3) << " vs " << sampled(format, &kPixels[i * 4]);
        }
    }
}

// I8 spreads each byte over r, g and b with opaque alpha. AI88 reads (luminance, alpha) pairs, so
// texel (1, 1) is the fourth pair, 50 with alpha 60.
TEST_F(Texture2DTest, LuminanceFormatsUploadFromRawData) {
    const uint8_t luminance[] = {10, 200, 30, 40};
    const uint8_t luminanceAlpha[] = {10, 20, 200, 255, 30, 40, 50, 60};
    GxTexture2D* l = texture();
    ASSERT_TRUE(l->initWithData(luminance, kGxTexturePixelFormat_I8, 2, 2, GxSize(2, 2)));
    drawTexelsAtOrigin(l);
    EXPECT_EQ(texel(1, 0), (Rgba{200, 200, 200, 255}));
    EXPECT_EQ(texel(0, 1), (Rgba{30, 30, 30, 255}));
    GxTexture2D* la = texture();
    ASSERT_TRUE(la->initWithData(luminanceAlpha, kGxTexturePixelFormat_AI88, 2, 2, GxSize(2, 2)));
    drawTexelsAtOrigin(la);
    EXPECT_EQ(texel(1, 0), (Rgba{200, 200, 200, 255}));
    EXPECT_EQ(texel(1, 1), (Rgba{50, 50, 50, 60}));
}

// Formats the image converter cannot produce fall back to RGBA8888, and so does the out-of-range
// value 42. Texel (0, 0) keeps the first pixel's bytes exactly, which shows that raw data is
// uploaded without premultiplying.
TEST_F(Texture2DTest, FormatsTheConverterDoesNotKnowUploadImagesAsRGBA8888) {
    // The game sets PVRTC4 before loading some sheets; an image loaded meanwhile must still draw.
    const GxTexturePixelFormat formats[] = {kGxTexturePixelFormat_I8, kGxTexturePixelFormat_AI88,
                                            kGxTexturePixelFormat_PVRTC4, kGxTexturePixelFormat_PVRTC2,
                                            static_cast<GxTexturePixelFormat>(42)};
    GxImage* image = rawImage(kPixels, 3, 2);
    for (GxTexturePixelFormat format : formats) {
        SCOPED_TRACE(format);
        GxTexture2D::setDefaultAlphaPixelFormat(format);
        GxTexture2D* t = texture();
        ASSERT_TRUE(t->initWithImage(image));
        EXPECT_EQ(t->getPixelFormat(), kGxTexturePixelFormat_RGBA8888);
        gl().clear(0, 0, 0, 0);
        drawTexelsAtOrigin(t);
        EXPECT_EQ(texel(1, 0), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(texel(0, 0), (Rgba{0x12, 0x34, 0x56, 0x78}));
    }
}

// The expected alignment is the largest of 8, 4, 2 and 1 that divides the row's byte length.
// RGBA8888 at width 3 is 12 bytes and gives 4, width 2 is 8 bytes and gives 8. RGB565 at width 3
// is 6 bytes and gives 2, RGB888 at width 3 is 9 bytes and gives 1. PVRTC4 at width 16 is 8 bytes
// and gives 8.
TEST_F(Texture2DTest, UnpackAlignmentFollowsTheRowLength) {
    struct Case {
        GxTexturePixelFormat format;
        unsigned width;
        GLint alignment;
    };
    const Case cases[] = {
        {kGxTexturePixelFormat_RGBA8888, 3, 4}, {kGxTexturePixelFormat_RGBA8888, 2, 8},
        {kGxTexturePixelFormat_RGB565, 3, 2},   {kGxTexturePixelFormat_A8, 1, 1},
        {kGxTexturePixelFormat_RGB888, 3, 1},   {kGxTexturePixelFormat_PVRTC4, 16, 8},
    };
    // The buffer of 256 bytes covers the longest single row among the cases.
    std::vector<uint8_t> zeros(64 * 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        GxTexture2D* t = texture();
        ASSERT_TRUE(
            t->initWithData(zeros.data(), c.format, c.width, 1, GxSize(static_cast<float>(c.width), 1)));
        GLint alignment = 0;
        // Reads the global unpack state that initWithData leaves behind after its upload.
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, c.alignment);
    }
}

// maxS and maxT are the content size over the pixel size: 6 / 8 = 0.75 and 3 / 4 = 0.75.
TEST_F(Texture2DTest, InitWithDataDescribesTheContentPart) {
    std::vector<uint8_t> pixels(8 * 4 * 4);
    GxTexture2D* t = texture();
    ASSERT_TRUE(t->initWithData(pixels.data(), kGxTexturePixelFormat_RGBA8888, 8, 4, GxSize(6, 3)));
    EXPECT_FLOAT_EQ(t->getMaxS(), 0.75f);
    EXPECT_FLOAT_EQ(t->getMaxT(), 0.75f);
    EXPECT_FALSE(t->hasPremultipliedAlpha());
    EXPECT_FALSE(t->hasMipmaps());
    EXPECT_EQ(t->getShaderProgram(),
              GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTexture));
    GLint filter = 0, wrap = 0;
    // Queries the texture bound after initWithData, which the test expects to be t itself.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(filter, GL_LINEAR);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
}

// A decoded PNG comes out premultiplied and carries that flag to its texture, while a raw image
// does not.
TEST_F(Texture2DTest, PremultipliedFlagFollowsTheImage) {
    GxImage* png = new GxImage();
    own_.push_back(png);
    std::string file = kxtools::pngFile(3, 2, kPixels);
    ASSERT_TRUE(png->initWithImageData(file.data(), static_cast<int>(file.size()), GxImage::kFmtPng));
    GxTexture2D* fromPng = texture();
    ASSERT_TRUE(fromPng->initWithImage(png));
    EXPECT_TRUE(fromPng->hasPremultipliedAlpha());
    drawTexelsAtOrigin(fromPng);
    // Half-transparent orange arrives premultiplied: 0xF0 * 0x80 / 255 = 0x78.
    EXPECT_EQ(texel(1, 1), (Rgba{0x78, 0x40, 0x04, 0x80}));

    GxTexture2D* fromRaw = texture();
    ASSERT_TRUE(fromRaw->initWithImage(rawImage(kPixels, 3, 2)));
    EXPECT_FALSE(fromRaw->hasPremultipliedAlpha());
}

TEST_F(Texture2DTest, ImagesBeyondTheMaximumTextureSizeAreRefusedWithoutGL) {
    int max = GxConfiguration::sharedConfiguration()->getMaxTextureSize();
    ASSERT_GT(max, 0);
    ASSERT_LT(max, 65535);
    Pixels row(static_cast<size_t>(max + 1) * 4, 255);
    GxImage* wide = rawImage(row, max + 1, 1);
    GxTexture2D* t = texture();
    // Refused before any GL call, so the texture never receives a name.
    EXPECT_FALSE(t->initWithImage(wide));
    EXPECT_EQ(t->getName(), 0u);
    EXPECT_FALSE(texture()->initWithImage(nullptr));

    // A decoder does not even allocate for such a size.
    std::string png = kxtools::pngFile(max + 1, 1, row);
    // The decoder must fail without allocating, so getData stays null.
    GxImage decoded;
    EXPECT_FALSE(decoded.initWithImageData(png.data(), static_cast<int>(png.size()), GxImage::kFmtPng));
    EXPECT_EQ(decoded.getData(), nullptr);
}

TEST_F(Texture2DTest, SizesKeepTheImageExactlyAndContentSizeIsInPoints) {
    Pixels pixels(100 * 50 * 4, 200);
    GxTexture2D* t = texture();
    ASSERT_TRUE(t->initWithImage(rawImage(pixels, 100, 50)));
    // The scale factor is changed after the upload. Pixel sizes stay 100 x 50, while the content
    // size in points halves to 50 x 25. maxS and maxT stay 1, which shows the image is not padded.
    GxDirector::sharedDirector()->setContentScaleFactor(2.0f);
    EXPECT_EQ(t->getPixelsWide(), 100u);
    EXPECT_EQ(t->getPixelsHigh(), 50u);
    EXPECT_EQ(t->getContentSizeInPixels().width, 100.0f);
    EXPECT_EQ(t->getContentSizeInPixels().height, 50.0f);
    EXPECT_EQ(t->getContentSize().width, 50.0f);
    EXPECT_EQ(t->getContentSize().height, 25.0f);
    EXPECT_EQ(t->getMaxS(), 1.0f);
    EXPECT_EQ(t->getMaxT(), 1.0f);
}

TEST_F(Texture2DTest, DefaultFormatChangesOnlyLaterTextures) {
    // The test relies on the default format being RGBA8888 when it starts.
    EXPECT_EQ(GxTexture2D::defaultAlphaPixelFormat(), kGxTexturePixelFormat_RGBA8888);
    GxImage* image = rawImage(kPixels, 3, 2);
    GxTexture2D* before = texture();
    ASSERT_TRUE(before->initWithImage(image));
    GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormat_RGBA4444);
    GxTexture2D* after = texture();
    ASSERT_TRUE(after->initWithImage(image));
    EXPECT_EQ(before->getPixelFormat(), kGxTexturePixelFormat_RGBA8888);
    EXPECT_EQ(after->getPixelFormat(), kGxTexturePixelFormat_RGBA4444);
}

// This texture is left out of own_ because the test releases it itself to watch its GL name
// disappear and the shared program's reference count drop by one.
TEST_F(Texture2DTest, ReleasingTheTextureDeletesItsGLNameAndProgramReference) {
    auto* t = new GxTexture2D();
    ASSERT_TRUE(t->initWithImage(rawImage(kPixels, 3, 2)));
    GLuint name = t->getName();
    GxGLProgram* program = t->getShaderProgram();
    unsigned before = program->referenceCount;
    ASSERT_TRUE(glIsTexture(name));
    t->release();
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(program->referenceCount, before - 1);
}

TEST_F(Texture2DTest, TextTexturesFollowTheDefinitionsAlignment) {
    gxFontDefinition definition;
    definition.fontName = "sans-serif";
    definition.fontSize = 14;
    definition.dimensions = GxSize(60, 20);
    definition.vertAlignment = kGxVerticalTextAlignmentTop;
    definition.fontFillColor = {255, 255, 255};
    // Left, and an out-of-range value, which renders right-aligned.
    struct Case {
        int alignment;
        bool right;
    };
    // Ink is counted per half of the 60-pixel-wide texture (x < 30 is the left half). Alignment
    // value 7 is expected to put more ink on the right.
    for (Case c : {Case{kGxTextAlignmentLeft, false}, Case{7, true}}) {
        SCOPED_TRACE(c.alignment);
        definition.alignment = c.alignment;
        GxTexture2D* t = texture();
        ASSERT_TRUE(t->initWithString("ab", definition));
        EXPECT_EQ(t->getPixelsWide(), 60u);
        EXPECT_EQ(t->getPixelsHigh(), 20u);
        EXPECT_TRUE(t->hasPremultipliedAlpha());
        gl().clear(0, 0, 0, 0);
        drawTexelsAtOrigin(t);
        int leftInk = 0, rightInk = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 60; ++x) (x < 30 ? leftInk : rightInk) += texel(x, y).a > 0;
        }
        EXPECT_EQ(rightInk > leftInk, c.right) << leftInk << " / " << rightInk;
    }

    // An out-of-range vertical alignment makes initWithString fail before any GL texture is
    // created.
    definition.vertAlignment = 3;
    GxTexture2D* t = texture();
    EXPECT_FALSE(t->initWithString("hello", definition));
    EXPECT_EQ(t->getName(), 0u);
}

TEST_F(Texture2DTest, EtcFilesNeverLoad) {
    // A file with a PKM header followed by zeros must still be refused by initWithETCFile.
    addResource("sheet.pkm", std::string("PKM 10") + std::string(64, '\0'));
    EXPECT_FALSE(texture()->initWithETCFile((temp.path() + "/bundle/sheet.pkm").c_str()));
}

}  // namespace
}  // namespace gx
